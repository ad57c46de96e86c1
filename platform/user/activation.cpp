// Activation, keyboard focus and mouse capture. The active window is a top-level window;
// the old one is asked first (WM_NCACTIVATE with FALSE) and may refuse to let go.
#include <windows.h>

#include <algorithm>

#include "platform/include/module_state.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

struct ActivationState {
    HWND active = 0;
    HWND lastActive = 0;
    HWND focus = 0;
    HWND capture = 0;
    bool applicationActive = false;
};

ModuleState<ActivationState> State(StateLayer::User);
HWND& Active = State->active;
HWND& LastActive = State->lastActive;
HWND& Focus = State->focus;
HWND& Capture = State->capture;
bool& ApplicationActive = State->applicationActive;

bool InTree(HWND root, HWND hwnd)
{
    return hwnd && (hwnd == root || IsChild(root, hwnd));
}

bool CanBeActive(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    return w && !w->destroying && !IsChildWindow(*w) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

void MoveFocus(HWND to)
{
    const HWND from = Focus;
    if (from == to) return;
    if (from) SendMessage(from, WM_KILLFOCUS, to, 0);
    // The window that lost the focus may have given it elsewhere meanwhile.
    if (Focus != from) return;
    Focus = FindWindowObject(to) ? to : 0;
    if (Focus) SendMessage(Focus, WM_SETFOCUS, from, 0);
}

void SendActivateApp(BOOL active)
{
    const std::vector<HWND> tops = TopLevelZOrder();
    for (HWND top : tops) SendMessage(top, WM_ACTIVATEAPP, active, 0);
}

// Where activation goes when the active window leaves: its owner, else the topmost
// window that can take it.
HWND Successor(HWND leaving)
{
    Window* w = FindWindowObject(leaving);
    if (w && CanBeActive(w->owner)) return w->owner;
    for (HWND top : TopLevelZOrder())
        if (top != leaving && !IsChild(leaving, top) && CanBeActive(top)) return top;
    return 0;
}

// The window that activating hwnd really activates: a disabled window gives the
// activation to the popup that disabled it.
HWND ActivationTarget(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (w && (w->style & WS_DISABLED)) {
        const HWND popup = LastActivePopupOf(hwnd);
        return popup ? popup : 0;
    }
    return hwnd;
}

}  // namespace

bool Activate(HWND hwnd, int how)
{
    Window* w = FindWindowObject(hwnd);
    if (!w || w->destroying || IsChildWindow(*w)) return false;
    if (hwnd == Active) return true;
    const HWND old = Active;
    if (FindWindowObject(old)) {
        if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0)) return false;
        if (Window* o = FindWindowObject(old)) o->captionActive = false;
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
        if (Active != old) return Active == hwnd;
    }
    if (!(w = FindWindowObject(hwnd))) return false;
    Active = hwnd;
    LastActive = hwnd;
    w->shownInactive = false;
    RaiseInZOrder(hwnd);
    CurrentPresentation().ActivateTopLevel(hwnd);
    if (!ApplicationActive) {
        ApplicationActive = true;
        SendActivateApp(TRUE);
    }
    if (Active != hwnd) return false;
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (Window* a = FindWindowObject(hwnd)) a->captionActive = true;
    SendMessage(hwnd, WM_ACTIVATE, static_cast<WPARAM>(how), MAKELPARAM(FindWindowObject(old) ? old : 0, 0));
    // The keyboard stays with the active window.
    if (Active == hwnd && Focus && TopLevelOf(Focus) != hwnd) MoveFocus(0);
    return Active == hwnd;
}

void WindowLeaving(HWND hwnd)
{
    if (InTree(hwnd, Capture)) Capture = 0;
    if (InTree(hwnd, Focus)) MoveFocus(0);
    if (Active && Active == hwnd) {
        // A window that is hidden or destroyed cannot refuse to let go.
        SendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
        if (Window* w = FindWindowObject(hwnd)) w->captionActive = false;
        SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        if (Active != hwnd) return;
        Active = 0;
        const HWND next = Successor(hwnd);
        if (next) Activate(next, WA_ACTIVE);
    }
    if (LastActive == hwnd) LastActive = 0;
}

HWND LastActivePopupOf(HWND owner)
{
    for (HWND top : TopLevelZOrder()) {
        Window* w = FindWindowObject(top);
        if (!w || w->owner != owner || !(w->style & WS_VISIBLE)) continue;
        if (w->style & WS_DISABLED) {
            if (const HWND deeper = LastActivePopupOf(top)) return deeper;
            continue;
        }
        return top;
    }
    return 0;
}

void ApplicationFocusLost()
{
    if (!ApplicationActive) return;
    const HWND old = Active;
    if (FindWindowObject(old)) {
        if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0)) return;
        if (Window* o = FindWindowObject(old)) o->captionActive = false;
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
        if (Active != old) return;
    }
    Active = 0;
    ApplicationActive = false;
    SendActivateApp(FALSE);
    MoveFocus(0);
}

void ApplicationFocusGained(HWND window)
{
    Window* w = FindWindowObject(window);
    // The presentation may give the keyboard to a window that was shown without activation
    // (a popup menu), also after telling of the loss of the window that had it: that never
    // makes it active, and the window that was active is again.
    if (w && w->shownInactive && ApplicationActive && FindWindowObject(Active)) return;
    HWND target = 0;
    if (w && !w->shownInactive && !IsChildWindow(*w) && (w->style & WS_VISIBLE)) target = ActivationTarget(window);
    if (!target) target = ActivationTarget(LastActive);
    if (target) Activate(target, WA_ACTIVE);
}

void SwitchTopLevel(bool next)
{
    std::vector<HWND> candidates;
    for (HWND top : TopLevelZOrder()) {
        Window* w = FindWindowObject(top);
        if (w && !w->owner && (w->style & WS_VISIBLE)) candidates.push_back(top);
    }
    if (candidates.size() < 2) return;
    HWND current = Active;
    while (Window* w = FindWindowObject(current)) {
        if (!w->owner) break;
        current = w->owner;
    }
    HWND chosen = 0;
    if (next) {
        if (std::find(candidates.begin(), candidates.end(), current) != candidates.end()) {
            LowerInZOrder(current);
            std::erase(candidates, current);
        }
        chosen = candidates.front();
    } else {
        chosen = candidates.back();
    }
    if (const HWND target = ActivationTarget(chosen)) Activate(target, WA_ACTIVE);
}

}  // namespace platform

HWND SetActiveWindow(HWND hWnd)
{
    using namespace platform;
    const HWND top = TopLevelOf(hWnd);
    if (!top) return 0;
    const HWND old = Active;
    return Activate(top, WA_ACTIVE) ? old : 0;
}

HWND GetActiveWindow(void)
{
    return platform::Active;
}

HWND SetFocus(HWND hWnd)
{
    using namespace platform;
    const HWND old = Focus;
    if (!hWnd) {
        MoveFocus(0);
        return old;
    }
    if (!FindWindowObject(hWnd)) return 0;
    const HWND top = TopLevelOf(hWnd);
    if (top != Active && !Activate(top, WA_ACTIVE)) return 0;
    if (Active != top || !FindWindowObject(hWnd)) return 0;
    MoveFocus(hWnd);
    return old;
}

HWND GetFocus(void)
{
    return platform::Focus;
}

HWND SetCapture(HWND hWnd)
{
    const HWND old = platform::Capture;
    platform::Capture = platform::FindWindowObject(hWnd) ? hWnd : 0;
    return old;
}

void ReleaseCapture(void)
{
    platform::Capture = 0;
}

HWND GetCapture(void)
{
    return platform::Capture;
}
