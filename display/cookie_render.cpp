#include "display/cookie_render.h"

#include "display/cookie_motion.h"
#include "display/cookie_pick.h"
#include "display/cookie_random.h"
#include "host/state_reset.h"
#include "setup/saver_settings.h"

HBITMAP CookieBitmap = 0;

void ResetCookieBitmap(void)
{
    CookieBitmap = 0;
}

static const char NotEnoughMemoryText[] = "Not Enough Memory";

// The wrap edge lies 30 to 63 pixels inside the client area's right edge.
#define WRAP_MARGIN_RANGE 34
#define WRAP_MARGIN_MIN 30
// Text starts this far from the bitmap's left and top edges.
#define TEXT_INSET 2
// Black beyond the wrap edge or the single line, so each one-pixel move paints over its trail.
#define RIGHT_BORDER 6

static COLORREF TextColour(void)
{
    return RGB(LOBYTE(SaverSettings.TextRed), LOBYTE(SaverSettings.TextGreen), LOBYTE(SaverSettings.TextBlue));
}

// The cookie's lines as one paragraph, so that the layout wraps it anew at this cookie's width.
// 0 when there is no memory for it.
static HGLOBAL JoinCookieLines(void)
{
    int16_t count = CookieLines.count;
    DWORD total = 0;
    for (int16_t k = 0; k < count; k++) total += lstrlen(CookieLines.line[k]);
    HGLOBAL joined = GlobalAlloc(GHND, total + count + 2);
    if (!joined) return 0;
    LPSTR text = (LPSTR)GlobalLock(joined);
    for (int16_t k = 0; k < count; k++) {
        lstrcat(text, CookieLines.line[k]);
        // An empty or one-letter line joins the next without a space.
        if (k != count - 1 && lstrlen(CookieLines.line[k]) > 1) lstrcat(text, " ");
    }
    GlobalUnlock(joined);
    return joined;
}

// Paints the new bitmap black and draws the text into it; FALSE when no bitmap could be made,
// and the previous one stays.
static BOOL DrawCookieIntoBitmap(HDC windowDC, HDC memoryDC, LPCSTR text, RECT* layout, int16_t bottom)
{
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, layout->right + RIGHT_BORDER, bottom);
    if (!bitmap) return FALSE;
    if (CookieBitmap) DeleteObject(CookieBitmap);
    CookieBitmap = bitmap;

    SelectObject(memoryDC, CookieBitmap);
    SetBkColor(memoryDC, RGB(0, 0, 0));
    SelectObject(memoryDC, GetStockObject(BLACK_BRUSH));
    Rectangle(memoryDC, -1, -1, layout->right + RIGHT_BORDER, bottom);
    // The text may use the extra line height below it: large glyphs reach below the
    // measured lines, and DrawText clips to its rectangle.
    layout->bottom = bottom;
    DrawText(memoryDC, text, -1, layout, DT_WORDBREAK | DT_NOPREFIX);
    return TRUE;
}

void RenderCookieBitmap(HWND hwnd)
{
    HDC windowDC = GetDC(hwnd);
    HDC memoryDC = CreateCompatibleDC(windowDC);

    HFONT font = CreateFontIndirect(&SaverSettings.TextFont);
    if (!font) MessageBeep(0);
    HGDIOBJ keptFont = font ? SelectObject(memoryDC, font) : 0;
    TEXTMETRIC metrics;
    GetTextMetrics(memoryDC, &metrics);

    RECT client;
    GetClientRect(hwnd, &client);
    PlaceCookieAtRandom(client.right, client.bottom);

    SetTextColor(memoryDC, TextColour());
    SetMapMode(memoryDC, MM_TEXT);

    HGLOBAL joined = JoinCookieLines();
    if (joined) {
        LPCSTR text = (LPCSTR)GlobalLock(joined);
        RECT layout;
        SetRect(&layout, TEXT_INSET, TEXT_INSET,
                client.right - (NextCookieRandom() % WRAP_MARGIN_RANGE) - WRAP_MARGIN_MIN, 0);
        DrawText(memoryDC, text, -1, &layout, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        int16_t bottom = (int16_t)(layout.bottom + metrics.tmHeight);
        BOOL drawn = DrawCookieIntoBitmap(windowDC, memoryDC, text, &layout, bottom);
        GlobalUnlock(joined);
        GlobalFree(joined);
        // The screen is wiped only for a new cookie; without one the previous cookie moves on.
        if (drawn) FillRect(windowDC, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
        else MessageBeep(0);
    } else {
        MessageBeep(0);
    }

    if (font) {
        SelectObject(memoryDC, keptFont);
        DeleteObject(font);
    }
    ReleaseDC(hwnd, windowDC);
    DeleteDC(memoryDC);
}

void BlitCookie(HDC hdc, int16_t x, int16_t y, HBITMAP bitmap)
{
    HDC memoryDC = CreateCompatibleDC(hdc);
    SelectObject(memoryDC, bitmap);
    SetMapMode(memoryDC, GetMapMode(hdc));
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    BitBlt(hdc, x, y, info.bmWidth, info.bmHeight, memoryDC, 0, 0, SRCCOPY);
    DeleteDC(memoryDC);
}

void LoadNextCookie(HWND hwnd)
{
    OFSTRUCT openInfo;
    HFILE file = OpenFile(SaverSettings.CookieFile, &openInfo, OF_READ);
    if (file == HFILE_ERROR) {
        MessageBeep(0);
        return;
    }
    HLOCAL blockHandle = LocalAlloc(LMEM_MOVEABLE, COOKIE_BLOCK_BUFFER_SIZE);
    char* block = blockHandle ? (char*)LocalLock(blockHandle) : nullptr;
    if (!block) {
        if (blockHandle) LocalFree(blockHandle);
        _lclose(file);
        MessageBox(0, NotEnoughMemoryText, nullptr, MB_ICONHAND | MB_OK);
        return;
    }
    ReadRandomCookie(file, block);
    _lclose(file);
    RenderCookieBitmap(hwnd);
    LocalUnlock(blockHandle);
    LocalFree(blockHandle);
}
