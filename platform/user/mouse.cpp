// The pointer: raw moves and clicks become mouse messages to the window under the pointer
// (or to the capture), in client coordinates. A click activates the window first; a click
// on a window disabled by a modal box beeps and brings the box forward.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/include/module_state.h"
#include "platform/kernel/clock.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// Turns a RawEvent into at most one queued mouse message. ProcessPointerEvent records the pointer,
// modifier keys and buttons, then has Target pick a window and hit code; a press made without
// capture must also pass ActivateForClick. Hit-test, cursor and activation messages are sent, not
// posted, so window code runs in the middle of the work and handles are looked up again
// afterwards. Button and last-click state lasts between events and feeds KeyFlags and
// IsDoubleClick.
struct LastClick {
    HWND hwnd = 0;
    int button = 0;
    uint32_t time = 0;
    int x = 0, y = 0;
};

struct MouseState {
    POINT pointer{0, 0};
    bool buttons[4] = {};
    LastClick previous;
};

ModuleState<MouseState> State(StateLayer::User);
POINT& Pointer = State->pointer;
auto& Buttons = State->buttons;
LastClick& Previous = State->previous;

constexpr uint32_t kDoubleClickMs = 500;

// The four tables share one index, the button number: 1 left, 2 right, 3 middle. Slot 0 means no
// button and is never posted.
const UINT kDown[4] = {0, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT kUp[4] = {0, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
const UINT kDouble[4] = {0, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
const int kButtonKey[4] = {0, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

WPARAM KeyFlags()
{
    WPARAM flags = 0;
    if (Buttons[1]) flags |= MK_LBUTTON;
    if (Buttons[2]) flags |= MK_RBUTTON;
    if (Buttons[3]) flags |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
    return flags;
}

HWND TopLevelAt(int x, int y, uint16_t hint)
{
    Window* w = FindWindowObject(hint);
    // The event's own window wins if it is a visible top-level one; otherwise the point decides.
    if (w && !IsChildWindow(*w) && (w->style & WS_VISIBLE)) return hint;
    POINT pt{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return TopLevelOf(WindowFromPoint(pt));
}

// The window that gets a pointer event at (x, y) and where in it the pointer is.
HWND Target(const RawEvent& e, int& hit)
{
    hit = HTCLIENT;
    // The capturing window gets the event as HTCLIENT wherever the pointer is, so its client
    // coordinates can be negative or beyond its size.
    if (const HWND capture = GetCapture()) return capture;
    const HWND top = TopLevelAt(e.x, e.y, e.window);
    if (!top) return 0;
    Window* t = FindWindowObject(top);
    // A hinted window need not contain the point. Right and bottom are exclusive: left 10 and
    // right 110 accept x from 10 to 109.
    if (e.x < t->rect.left || e.x >= t->rect.right || e.y < t->rect.top || e.y >= t->rect.bottom) return 0;
    POINT pt{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y)};
    HWND hwnd = WindowFromPoint(pt);
    if (TopLevelOf(hwnd) != top) hwnd = top;
    for (;;) {
        // The cast restores the sign of a 16-bit answer, so 0xFFFF compares equal to HTTRANSPARENT
        // (-1). A transparent child passes the question to its parent; a top-level window has
        // nowhere to pass it and counts as client.
        hit = static_cast<int16_t>(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(e.x, e.y)));
        Window* w = FindWindowObject(hwnd);
        if (!w) return 0;
        if (hit != HTTRANSPARENT || !IsChildWindow(*w)) break;
        hwnd = w->parent;
    }
    if (hit == HTTRANSPARENT) hit = HTCLIENT;
    return hwnd;
}

LPARAM ClientPoint(HWND hwnd, int x, int y)
{
    POINT pt{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    ScreenToClient(hwnd, &pt);
    return MAKELPARAM(pt.x, pt.y);
}

bool IsDoubleClick(HWND hwnd, int button, int x, int y)
{
    Window* w = FindWindowObject(hwnd);
    if (!w || !(w->windowClass->style & CS_DBLCLKS)) return false;
    const uint32_t now = ClockNowMs();
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x50 is 0x150, or 336 ms,
    // still within the limit.
    return Previous.hwnd == hwnd && Previous.button == button && now - Previous.time <= kDoubleClickMs &&
           std::abs(x - Previous.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
           std::abs(y - Previous.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

// False when the click is used up by activating (or by refusing a disabled window).
bool ActivateForClick(HWND hwnd, int hit, UINT msg)
{
    const HWND top = TopLevelOf(hwnd);
    Window* t = FindWindowObject(top);
    if (!t) return false;
    if (t->style & WS_DISABLED) {
        MessageBeep(0);
        if (const HWND popup = LastActivePopupOf(top)) {
            // Activating an already active popup would change nothing visible, so it is only
            // raised.
            if (popup == GetActiveWindow()) RaiseInZOrder(popup);
            else Activate(popup, WA_CLICKACTIVE);
        }
        return false;
    }
    if (top == GetActiveWindow()) return true;
    // The two EAT answers swallow the click and the two NOACTIVATE answers leave activation alone;
    // any other value, 0 included, activates and delivers. The last test drops the click if the
    // window was destroyed meanwhile.
    const LRESULT how = SendMessage(hwnd, WM_MOUSEACTIVATE, top, MAKELPARAM(hit, msg));
    if (how != MA_NOACTIVATE && how != MA_NOACTIVATEANDEAT) Activate(top, WA_CLICKACTIVE);
    return how != MA_ACTIVATEANDEAT && how != MA_NOACTIVATEANDEAT && FindWindowObject(hwnd);
}

}  // namespace

POINT LastPointerPosition()
{
    return Pointer;
}

void ForgetWindowInInput(HWND hwnd)
{
    // Otherwise a new window given the same handle value could take its first click for a double
    // click.
    if (Previous.hwnd == hwnd) Previous = LastClick{};
    ForgetKeyboardWindow(hwnd);
}

void ProcessPointerEvent(const RawEvent& e)
{
    const int maxX = GetSystemMetrics(SM_CXSCREEN) - 1, maxY = GetSystemMetrics(SM_CYSCREEN) - 1;
    // Only the remembered position is clamped (0 to 639 on a 640-pixel screen); the target search
    // and the messages use the event's own coordinates.
    Pointer = {static_cast<int16_t>(std::clamp(e.x, 0, std::max(0, maxX))),
               static_cast<int16_t>(std::clamp(e.y, 0, std::max(0, maxY)))};
    SetKeyDown(VK_SHIFT, e.shift);
    SetKeyDown(VK_CONTROL, e.control);
    const int button = std::clamp(e.button, 0, 3);
    if (e.kind != RawEventKind::PointerMove) {
        if (!button) return;
        // Recorded before a target is sought, so the state stays right even if no window takes the
        // event, and KeyFlags includes the button on its press but not on its release.
        Buttons[button] = e.kind == RawEventKind::ButtonDown;
        SetKeyDown(kButtonKey[button], Buttons[button]);
    }

    int hit = HTCLIENT;
    const HWND hwnd = Target(e, hit);
    if (!hwnd) return;
    const bool client = hit == HTCLIENT;

    if (e.kind == RawEventKind::PointerMove) {
        if (!GetCapture()) SendMessage(hwnd, WM_SETCURSOR, hwnd, MAKELPARAM(hit, WM_MOUSEMOVE));
        if (!IsWindowEnabled(hwnd) || !FindWindowObject(hwnd)) return;
        if (client) PostInputMessage(hwnd, WM_MOUSEMOVE, KeyFlags(), ClientPoint(hwnd, e.x, e.y));
        else PostInputMessage(hwnd, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(e.x, e.y));
        return;
    }

    if (e.kind == RawEventKind::ButtonDown) {
        if (!GetCapture() && !ActivateForClick(hwnd, hit, kDown[button])) return;
        // Activation runs window code that may destroy or disable the target, and a disabled child
        // can sit in an enabled top-level window.
        if (!FindWindowObject(hwnd) || !IsWindowEnabled(hwnd)) return;
        if (!client) {
            if (button == 1) PostInputMessage(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(e.x, e.y));
            return;
        }
        UINT msg = kDown[button];
        if (IsDoubleClick(hwnd, button, e.x, e.y)) {
            msg = kDouble[button];
            // Forgetting the pair makes a third quick click a plain press again, so four clicks
            // give down, double, down, double.
            Previous = LastClick{};
        } else {
            Previous = {hwnd, button, ClockNowMs(), e.x, e.y};
        }
        PostInputMessage(hwnd, msg, KeyFlags(), ClientPoint(hwnd, e.x, e.y));
        return;
    }

    if (!IsWindowEnabled(hwnd)) return;
    if (client) PostInputMessage(hwnd, kUp[button], KeyFlags(), ClientPoint(hwnd, e.x, e.y));
    else if (button == 1) PostInputMessage(hwnd, WM_NCLBUTTONUP, static_cast<WPARAM>(hit), MAKELPARAM(e.x, e.y));
}

}  // namespace platform
