#include "display/saver_window.h"

#include <ctime>

#include "display/cookie_motion.h"
#include "display/cookie_pick.h"
#include "display/cookie_random.h"
#include "display/cookie_render.h"
#include "host/resource_texts.h"
#include "host/saver_default.h"
#include "host/state_reset.h"
#include "setup/saver_settings.h"

BOOL TimerRunning = FALSE;

void ResetSaverWindowState(void)
{
    TimerRunning = FALSE;
}

const char SaverErrorCaption[] = "Saver Error";
static const char MissingCookieFileText[] =
    "Parlavine Screen Saver cannot find the cookie file.  Please check the screen saver settings to make sure "
    "that a valid cookie file is selected.";

// The timer counts in units of 50 milliseconds.
#define ELAPSE_UNIT_MS 50

// A hand-edited Elapse of 0 runs at the shortest period, as the display time takes it too;
// one beyond what the 16-bit period holds runs at the longest instead of wrapping round.
static UINT TimerPeriod(void)
{
    DWORD period = (DWORD)(SaverSettings.Elapse ? SaverSettings.Elapse : 1) * ELAPSE_UNIT_MS;
    return period > 0xFFFF ? (UINT)0xFFFF : (UINT)period;
}

static BOOL CookieFileExists(void)
{
    OFSTRUCT scratch;
    return OpenFile(SaverSettings.CookieFile, &scratch, OF_EXIST) != HFILE_ERROR;
}

// FALSE when the cookie file is missing: the window must not be made.
static BOOL StartSaver(HWND hwnd)
{
    LoadSaverStrings();
    LoadSaverSettings();
    SeedCookieRandom((WORD)((DWORD)time(nullptr) * 16));
    if (!CookieFileExists()) {
        MessageBox(hwnd, MissingCookieFileText, SaverErrorCaption, MB_ICONEXCLAMATION | MB_OK);
        return FALSE;
    }
    LoadNextCookie(hwnd);
    SendMessage(hwnd, WM_TIMER, 0, 0);
    TimerRunning = SetTimer(hwnd, SAVER_TIMER_ID, TimerPeriod(), nullptr) != 0;
    return TRUE;
}

static void MoveAndDrawCookie(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    BITMAP size;
    GetObject(CookieBitmap, sizeof size, &size);
    StepCookieMotion(client.right, client.bottom, size.bmWidth, size.bmHeight);
    HDC hdc = GetDC(hwnd);
    BlitCookie(hdc, CookieMotion.x, CookieMotion.y, CookieBitmap);
    ReleaseDC(hwnd, hdc);
}

static void RunSaverTick(HWND hwnd)
{
    if (CookieIsDue(CookieLines.count, SaverSettings.Speed, SaverSettings.Elapse)) LoadNextCookie(hwnd);
    // Until a first cookie was made there is nothing to move.
    if (CookieBitmap) MoveAndDrawCookie(hwnd);
    CountCookieTick();
}

// TRUE when the companion is there: Ctrl then belongs to it and does not wake the saver.
static BOOL PassCtrlToCompanion(UINT msg)
{
    HWND companion = FindWindow(COMPANION_CLASS, COMPANION_TITLE);
    if (!companion) return FALSE;
    if (msg == WM_KEYDOWN) SendMessage(companion, WM_COMMAND, COMPANION_COMMAND, 0);
    return TRUE;
}

static void AskForNextCookie(UINT msg)
{
    if (msg == WM_KEYDOWN) SkipToNextCookie(CookieLines.count, SaverSettings.Speed, SaverSettings.Elapse);
}

static void PaintBlack(HWND hwnd, HDC hdc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

static void StopSaver(HWND hwnd)
{
    if (TimerRunning) KillTimer(hwnd, SAVER_TIMER_ID);
    if (CookieBitmap) DeleteObject(CookieBitmap);
    CookieBitmap = 0;
}

LRESULT SCREENSAVERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        if (!StartSaver(hwnd)) return -1;
        break;
    case WM_TIMER:
        RunSaverTick(hwnd);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam == VK_CONTROL && PassCtrlToCompanion(msg)) return 0;
        if (wParam == VK_SHIFT) {
            AskForNextCookie(msg);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        PaintBlack(hwnd, (HDC)wParam);
        return 0;
    case WM_DESTROY:
        StopSaver(hwnd);
        break;
    }
    return SaverDefaultProc(hwnd, msg, wParam, lParam);
}
