#include "host/help_hook.h"

#include "host/winmain.h"

static const char SetupHelpFileName[] = "orbex.hlp";
// Stands in for the file name when the directory leaves no room for one.
static const char NoRoomFileName[] = "?";

// The room that the directory must leave: a file name of 12 characters and its zero.
#define HELP_FILE_NAME_ROOM 13

// F1 may be pressed on any control; the help request belongs to the dialog around it.
static HWND DialogOfWindow(HWND hwnd)
{
    while (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        if (!parent) break;
        hwnd = parent;
    }
    return hwnd;
}

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0) return DefHookProc(code, wParam, lParam, &HelpHookChain);
    if (code > 0) return 0;
    const MSG* msg = (const MSG*)lParam;
    // A key that names no window has no dialog to climb to.
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_F1 || !msg->hwnd)
        return DefHookProc(code, wParam, lParam, &HelpHookChain);
    PostMessage(DialogOfWindow(msg->hwnd), HelpMessage, 0, 0);
    return 1;
}

LPSTR PlaceHelpFileName(LPSTR helpPath, int n)
{
    // A full path here starts with its separator, so the first character counts too.
    for (int p = n - 1; p >= 0; p--) {
        if (helpPath[p] == PATH_SEPARATOR) {
            helpPath[p + 1] = 0;
            n = p;
            break;
        }
    }
    if (n + HELP_FILE_NAME_ROOM < HELP_PATH_SIZE)
        lstrcat(helpPath, SetupHelpFileName);
    else if (lstrlen(helpPath) + 1 < HELP_PATH_SIZE)   // a cut path may already fill the buffer
        lstrcat(helpPath, NoRoomFileName);
    return helpPath;
}

LPSTR BuildHelpFilePath(LPSTR helpPath)
{
    int n = GetModuleFileName(ProgramInstance, helpPath, HELP_PATH_SIZE);
    if (n <= 0) helpPath[0] = 0;   // nothing usable was stored
    return PlaceHelpFileName(helpPath, n);
}
