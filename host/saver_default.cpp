#include "host/saver_default.h"

#include "host/state_reset.h"
#include "host/winmain.h"
#include "password/password_prompt.h"

// A mouse move wakes the saver only beyond this many pixels (summed over both axes).
#define MOUSE_WAKE_DISTANCE 3

static POINT MouseOrigin = {0, 0};
static BOOL MouseOriginKnown = FALSE;
static BOOL CloseInProgress = FALSE;

void ResetSaverDefaultState(void)
{
    MouseOrigin.x = 0;
    MouseOrigin.y = 0;
    MouseOriginKnown = FALSE;
    CloseInProgress = FALSE;
}

static LRESULT TakeClosePath(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (CloseInProgress) return 0;
    CloseInProgress = TRUE;
    if (PromptForPassword(SaverWindow)) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    } else {
        CloseInProgress = FALSE;
        SetFocus(hwnd);
        // A refused mouse wake-up measures the next move from where the pointer then is.
        if (msg == WM_MOUSEMOVE) MouseOriginKnown = FALSE;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

static int16_t Distance(int16_t a, int16_t b)
{
    int16_t d = (int16_t)(a - b);
    return d < 0 ? (int16_t)-d : d;
}

static LRESULT ApplyMouseRule(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT pointer;
    GetCursorPos(&pointer);
    if (!MouseOriginKnown) {
        MouseOrigin = pointer;
        MouseOriginKnown = TRUE;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    int16_t d = (int16_t)(Distance(pointer.x, MouseOrigin.x) + Distance(pointer.y, MouseOrigin.y));
    if (d > MOUSE_WAKE_DISTANCE) return TakeClosePath(hwnd, msg, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Moves the pointer a pixel so that the button press shows as motion too; at the
// bottom-right corner, where it cannot go right or down, it goes left instead.
static void NudgePointer(void)
{
    POINT before, after;
    GetCursorPos(&before);
    SetCursorPos(before.x + 1, before.y + 1);
    GetCursorPos(&after);
    BOOL stuck = after.x != before.x + 1 && after.y != before.y + 1;
    SetCursorPos(stuck ? before.x - 1 : before.x + 1, before.y - 1);
}

LRESULT SaverDefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (GET_WM_ACTIVATE_STATE(wParam, lParam) == 0) return ApplyMouseRule(hwnd, msg, wParam, lParam);
        break;
    case WM_SETCURSOR:
        SetCursor(0);
        break;
    case WM_NCACTIVATE:
        // The saver stays active, except while the password prompt needs the activation.
        if (wParam == 0 && !CloseInProgress) return 0;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return TakeClosePath(hwnd, msg, wParam, lParam);
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
        break;
    case WM_MOUSEMOVE:
        return ApplyMouseRule(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        NudgePointer();
        return TakeClosePath(hwnd, msg, wParam, lParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
