// Where windows are: z-order, rectangles, moving, showing and hit-testing.
#include <windows.h>

#include <algorithm>

#include "platform/include/module_state.h"
#include "platform/user/draw_target.h"
#include "platform/user/nonclient.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

struct ZOrderState {
    std::vector<HWND> zOrder;
    // Set while a rectangle that the presentation reported is taken over, so it is not sent back.
    bool adoptingRect = false;
};

ModuleState<ZOrderState> State(StateLayer::User);
// These references are bound through State while the program starts, and objects of one file are
// initialised in the order they are defined, so State has to stay above them.
std::vector<HWND>& ZOrder = State->zOrder;
bool& AdoptingRect = State->adoptingRect;

// Puts a window on top of its band, with the windows it owns above it.
void PlaceOnTop(HWND hwnd)
{
    std::erase(ZOrder, hwnd);
    auto pos = ZOrder.begin();
    if (!TopMostBand(hwnd))
        pos = std::find_if(ZOrder.begin(), ZOrder.end(), [](HWND h) { return !TopMostBand(h); });
    ZOrder.insert(pos, hwnd);
    std::vector<HWND> owned;
    // Handles are looked up unchecked, so a window must be findable before it enters ZOrder and
    // must leave ZOrder before its handle goes stale. The owned ones are copied out because the
    // recursion rearranges ZOrder.
    for (HWND h : ZOrder)
        if (FindWindowObject(h)->owner == hwnd) owned.push_back(h);
    // Going from the lowest to the highest keeps their order: with A above B in one band, both
    // owned by O, B is placed first and A last, giving A, B, O.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) PlaceOnTop(*it);
}

// The deepest shown, enabled child under a screen point, or the window itself.
HWND ChildAt(HWND hwnd, int x, int y)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) return 0;
    const ScreenRect client = ClientScreenRect(*w);
    if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) return hwnd;
    // Children are stored topmost first, so the first hit wins and lower siblings are not tried. A
    // hidden or disabled child is passed over, and the point falls to whatever lies below it.
    for (HWND child : w->children) {
        Window* c = FindWindowObject(child);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
        const ScreenRect r = WindowScreenRect(*c);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return ChildAt(child, x, y);
    }
    return hwnd;
}

bool ShowActivates(int cmd)
{
    return cmd == SW_SHOWNORMAL || cmd == SW_SHOW || cmd == SW_RESTORE || cmd == SW_SHOWMAXIMIZED ||
           cmd == SW_SHOWMINIMIZED;
}

void Reveal(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) return;
    w->style |= WS_VISIBLE;
    if (!IsChildWindow(*w)) {
        CurrentPresentation().ShowTopLevel(hwnd, true);
        MarkSurfaceChanged(hwnd, {0, 0, w->surface->width, w->surface->height});
    }
    if (!IsShown(*w)) return;
    InvalidateNonClient(hwnd);
    InvalidateClient(hwnd, nullptr, true);
}

void Conceal(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) return;
    // Asked before WS_VISIBLE is cleared, since IsShown would be false afterwards and the area the
    // child covered would not be repainted.
    const bool shown = IsShown(*w);
    w->style &= ~WS_VISIBLE;
    if (!IsChildWindow(*w)) CurrentPresentation().ShowTopLevel(hwnd, false);
    else if (shown) InvalidateParentArea(*w);
    WindowLeaving(hwnd);
}

void TellZOrder()
{
    CurrentPresentation().SetZOrder(ZOrder);
}

}  // namespace

const std::vector<HWND>& TopLevelZOrder()
{
    return ZOrder;
}

void RaiseInZOrder(HWND topLevel)
{
    PlaceOnTop(topLevel);
    TellZOrder();
}

void LowerInZOrder(HWND topLevel)
{
    std::erase(ZOrder, topLevel);
    auto pos = ZOrder.end();
    // The first window outside the band marks the band's end: lowering T1 in T1, T2, N, with N not
    // top-most, gives T2, T1, N.
    if (TopMostBand(topLevel))
        pos = std::find_if(ZOrder.begin(), ZOrder.end(), [](HWND h) { return !TopMostBand(h); });
    ZOrder.insert(pos, topLevel);
    TellZOrder();
}

void AdoptTopLevelRect(HWND topLevel, const ScreenRect& rect)
{
    Window* w = FindWindowObject(topLevel);
    if (!w || IsChildWindow(*w)) return;
    // SetWindowPos reads this flag only to skip MoveTopLevel; the new surface, the repaint and the
    // WM_MOVE and WM_SIZE messages happen as for any other change.
    AdoptingRect = true;
    SetWindowPos(topLevel, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    AdoptingRect = false;
}

void FollowScreen(const ScreenRect& old, const ScreenRect& screen)
{
    // SetWindowPos refuses the desktop window, so its rectangle is set directly.
    FindWindowObject(GetDesktopWindow())->rect = screen;
    // A copy, because the messages SetWindowPos sends can raise, create or destroy windows and so
    // change ZOrder during the loop; a handle gone by then is skipped.
    const std::vector<HWND> tops = ZOrder;
    for (HWND top : tops) {
        const Window* w = FindWindowObject(top);
        // Covering may mean reaching past the edges: with an old screen of 800 by 600, a window at
        // (-4, -4, 804, 604) qualifies and becomes exactly the new screen.
        if (w && w->rect.left <= old.left && w->rect.top <= old.top && w->rect.right >= old.right &&
            w->rect.bottom >= old.bottom)
            SetWindowPos(top, 0, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void ForgetTopLevel(HWND topLevel)
{
    std::erase(ZOrder, topLevel);
    TellZOrder();
}

// Climbs from the window to its top-level window; one hidden link, or a parent that can no longer
// be found, makes the answer false.
bool IsShown(const Window& w)
{
    const Window* at = &w;
    while (at) {
        if (!(at->style & WS_VISIBLE)) return false;
        if (!IsChildWindow(*at)) return true;
        at = FindWindowObject(at->parent);
    }
    return false;
}

// A child's rectangle is relative to its parent's client area, so this and ClientScreenRect call
// each other up to the top-level window. With a parent at (100, 100), a left margin of 4 and a top
// one of 24, a child at (10, 5) lands at (114, 129).
ScreenRect WindowScreenRect(const Window& w)
{
    if (!IsChildWindow(w)) return w.rect;
    const Window* parent = FindWindowObject(w.parent);
    if (!parent) return w.rect;
    const ScreenRect origin = ClientScreenRect(*parent);
    return Offset(w.rect, origin.left, origin.top);
}

ScreenRect ClientScreenRect(const Window& w)
{
    const ScreenRect outer = WindowScreenRect(w);
    const FrameMetrics m = FrameMetricsFor(w.style, w.exStyle);
    ScreenRect r{outer.left + m.left, outer.top + m.top, outer.right - m.right, outer.bottom - m.bottom};
    // A window smaller than its frame gets an empty client area, not a negative one: from 0, a
    // width of 4 with margins of 3 gives left 3 and right 1, raised to 3.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

ScreenRect ClientRectOf(const Window& w)
{
    const ScreenRect r = ClientScreenRect(w);
    return {0, 0, r.right - r.left, r.bottom - r.top};
}

}  // namespace platform

using platform::FindWindowObject;
using platform::ScreenRect;
using platform::Window;

void GetWindowRect(HWND hWnd, RECT* lpRect)
{
    if (!lpRect) return;
    Window* w = FindWindowObject(hWnd);
    *lpRect = w ? platform::ToRECT(platform::WindowScreenRect(*w)) : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND hWnd, RECT* lpRect)
{
    if (!lpRect) return;
    Window* w = FindWindowObject(hWnd);
    *lpRect = w ? platform::ToRECT(platform::ClientRectOf(*w)) : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hWnd, POINT* lpPoint)
{
    Window* w = FindWindowObject(hWnd);
    if (!w || !lpPoint) return;
    const ScreenRect r = platform::ClientScreenRect(*w);
    lpPoint->x = static_cast<int16_t>(lpPoint->x + r.left);
    lpPoint->y = static_cast<int16_t>(lpPoint->y + r.top);
}

void ScreenToClient(HWND hWnd, POINT* lpPoint)
{
    Window* w = FindWindowObject(hWnd);
    if (!w || !lpPoint) return;
    const ScreenRect r = platform::ClientScreenRect(*w);
    lpPoint->x = static_cast<int16_t>(lpPoint->x - r.left);
    lpPoint->y = static_cast<int16_t>(lpPoint->y - r.top);
}

HWND WindowFromPoint(POINT pt)
{
    for (HWND top : platform::TopLevelZOrder()) {
        Window* w = FindWindowObject(top);
        if (!(w->style & WS_VISIBLE)) continue;
        if (pt.x >= w->rect.left && pt.x < w->rect.right && pt.y >= w->rect.top && pt.y < w->rect.bottom)
            return platform::ChildAt(top, pt.x, pt.y);
    }
    return 0;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, HWND_TOP, x, y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    using namespace platform;
    Window* w = FindWindowObject(hWnd);
    if (!w || hWnd == GetDesktopWindow()) return FALSE;
    const ScreenRect old = w->rect;
    ScreenRect next = old;
    // The offset keeps the size: moving (10, 10, 110, 60) to (30, 20) gives (30, 20, 130, 70). A
    // size of 50 by -5 then makes it (30, 20, 80, 20), since a negative extent counts as 0.
    if (!(uFlags & SWP_NOMOVE)) next = Offset(next, x - old.left, y - old.top);
    if (!(uFlags & SWP_NOSIZE)) {
        next.right = next.left + std::max(0, cx);
        next.bottom = next.top + std::max(0, cy);
    }
    const bool moved = next.left != old.left || next.top != old.top;
    const bool sized = next.right - next.left != old.right - old.left || next.bottom - next.top != old.bottom - old.top;
    const bool child = IsChildWindow(*w);
    const bool redraw = !(uFlags & SWP_NOREDRAW) && IsShown(*w);

    if (moved || sized) {
        // Has to run while rect still holds the old place, since that is the area the parent must
        // repaint.
        if (child && redraw) InvalidateParentArea(*w);
        w->rect = next;
        if (!child) {
            if (!AdoptingRect) CurrentPresentation().MoveTopLevel(hWnd, next);
            if (sized) {
                // A new surface holds nothing yet, so it is painted whatever the flags say.
                MakeSurface(*w);
                MarkSurfaceChanged(hWnd, {0, 0, w->surface->width, w->surface->height});
                if (IsShown(*w)) {
                    InvalidateNonClient(hWnd);
                    InvalidateClient(hWnd, nullptr, true);
                }
            }
        } else if (redraw) {
            InvalidateNonClient(hWnd);
            InvalidateClient(hWnd, nullptr, true);
        }
    }

    if ((w = FindWindowObject(hWnd)) && !(uFlags & SWP_NOZORDER)) {
        if (!child) {
            if (hWndInsertAfter == HWND_TOP) RaiseInZOrder(hWnd);
        } else if (Window* parent = FindWindowObject(w->parent)) {
            auto& siblings = parent->children;
            std::erase(siblings, hWnd);
            // Searched after the erase, which shifts the elements. With children A, B, C, putting
            // C after A gives A, C, B.
            auto after = std::find(siblings.begin(), siblings.end(), hWndInsertAfter);
            siblings.insert(hWndInsertAfter == HWND_TOP || after == siblings.end() ? siblings.begin() : after + 1, hWnd);
            if (IsShown(*w)) InvalidateClient(hWnd, nullptr, true);
        }
    }

    if (moved && FindWindowObject(hWnd)) {
        POINT origin{0, 0};
        ClientToScreen(hWnd, &origin);
        // WM_MOVE carries the client area's origin, in screen coordinates for a top-level window
        // and in the parent's client coordinates for a child.
        if (child) ScreenToClient(GetParent(hWnd), &origin);
        SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (sized && (w = FindWindowObject(hWnd))) {
        const ScreenRect client = ClientRectOf(*w);
        SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
    if (!child && !(uFlags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && IsWindowVisible(hWnd)) Activate(hWnd, WA_ACTIVE);
    // False when one of the messages above led to the window's destruction.
    return IsWindow(hWnd);
}

BOOL BringWindowToTop(HWND hWnd)
{
    Window* w = FindWindowObject(hWnd);
    if (!w) return FALSE;
    // Without SWP_NOACTIVATE, a visible top-level window is also activated.
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    using namespace platform;
    Window* w = FindWindowObject(hWnd);
    if (!w || hWnd == GetDesktopWindow()) return FALSE;
    // The result tells whether the window was visible before, not whether the call worked; FALSE
    // also answers an unknown handle.
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (nCmdShow == SW_HIDE) {
        if (wasVisible) {
            SendMessage(hWnd, WM_SHOWWINDOW, FALSE, 0);
            Conceal(hWnd);
        }
        return wasVisible;
    }
    if (!wasVisible) {
        // Set before the message goes out, since w may no longer be valid once the procedure has
        // run.
        w->shownInactive = !ShowActivates(nCmdShow) && GetActiveWindow() != hWnd;
        SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
        Reveal(hWnd);
    }
    // Runs for a window that was already visible too, so SW_SHOW on it still activates it.
    if ((w = FindWindowObject(hWnd)) && !IsChildWindow(*w) && ShowActivates(nCmdShow)) Activate(hWnd, WA_ACTIVE);
    return wasVisible;
}
