// The native build's start-up. Today's Windows starts a screen saver as "/s", "/c:HWND"
// (setup owned by that window), "/p HWND" (a live preview inside that window) and
// "/a HWND" (change password). "/p" draws the cookies inside the given window until it is
// destroyed, and "/c:HWND" makes that window the active one for the program's "/c"; every
// other tail goes to the program's WinMain as it stands.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "display/saver_window.h"
#include "host/resource_texts.h"
#include "host/winmain.h"

namespace {

constexpr char kPreviewClass[] = "WindowsScreenSaverClass";
// One saver per desktop session, as our own build's lock on the runtime directory.
constexpr char kSaverMutex[] = "Local\\QuoravelScreenSaver";

// The text after the program's name on its command line, without the blanks between.
LPSTR CommandTail()
{
    LPSTR line = GetCommandLineA();
    if (*line == '"') {
        line++;
        while (*line && *line != '"') line++;
        if (*line == '"') line++;
    } else {
        while (*line && *line != ' ' && *line != '\t') line++;
    }
    while (*line == ' ' || *line == '\t') line++;
    return line;
}

bool StartsWithOption(LPCSTR tail, char option)
{
    return (tail[0] == '/' || tail[0] == '-') && (tail[1] | 0x20) == option;
}

// The window named by the decimal number after the option letter and its ':' or blanks;
// 0 when the rest is no number or names no window.
HWND WindowAfterOption(LPCSTR tail)
{
    LPCSTR p = tail + 2;
    if (*p == ':') p++;
    while (*p == ' ') p++;
    if (*p < '0' || *p > '9') return 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(p, &end, 10);
    if (*end != 0 && *end != ' ') return 0;
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
    return IsWindow(window) ? window : 0;
}

// The preview is looked at, not used: input belongs to the window around it.
LRESULT CALLBACK PREVIEWPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST)) return 0;
    switch (msg) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_SETCURSOR:
    case WM_SYSCOMMAND:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    return SCREENSAVERPROC(hwnd, msg, wParam, lParam);
}

int RunPreview(HINSTANCE instance, HWND parent)
{
    ProgramInstance = instance;
    LoadString(instance, IDS_APP_NAME, AppName, sizeof AppName);
    WNDCLASS wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = PREVIEWPROC;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = kPreviewClass;
    if (!RegisterClass(&wc)) return 0;
    RECT client;
    GetClientRect(parent, &client);
    // The saver's own window: its WM_DESTROY, which comes with the parent's, ends the loop.
    SaverWindow = CreateWindowEx(0, kPreviewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                 parent, 0, instance, nullptr);
    if (!SaverWindow) return 0;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The program's "/c" owns its dialog by the active window; sharing the input state of the
// given window's thread makes that window the active one here too.
int RunSetupOwnedBy(HINSTANCE instance, HWND owner)
{
    DWORD ownerThread = GetWindowThreadProcessId(owner, nullptr);
    BOOL attached = AttachThreadInput(GetCurrentThreadId(), ownerThread, TRUE);
    SetActiveWindow(owner);
    char setupTail[] = "/c";
    int exitCode = WinMain(instance, 0, setupTail, SW_SHOWNORMAL);
    if (attached) AttachThreadInput(GetCurrentThreadId(), ownerThread, FALSE);
    return exitCode;
}

}  // namespace

int main()
{
    HINSTANCE instance = GetModuleHandle(nullptr);
    LPSTR tail = CommandTail();
    if (StartsWithOption(tail, 'p')) {
        HWND parent = WindowAfterOption(tail);
        return parent ? RunPreview(instance, parent) : 0;
    }
    if (StartsWithOption(tail, 'c') && tail[2] == ':') {
        HWND owner = WindowAfterOption(tail);
        char setupTail[] = "";
        return owner ? RunSetupOwnedBy(instance, owner) : WinMain(instance, 0, setupTail, SW_SHOWNORMAL);
    }
    HANDLE running = CreateMutexA(nullptr, FALSE, kSaverMutex);
    HINSTANCE previous = running && GetLastError() == ERROR_ALREADY_EXISTS ? instance : 0;
    int exitCode = WinMain(instance, previous, tail, SW_SHOWNORMAL);
    if (running) CloseHandle(running);
    return exitCode;
}
