// Painting: what needs painting, WM_PAINT made when the program looks for a message,
// the window DCs that GetDC and BeginPaint lend, and the surfaces that GDI draws into. A
// child draws into its top-level's surface, so a parent that paints covers its children:
// invalidating a parent invalidates the children it overlaps, and a parent is painted
// before them.
#include <windows.h>

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/draw_target.h"
#include "platform/user/nonclient.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// Beyond this many separate rectangles a surface's changes are kept as one.
constexpr size_t kMaxChangedRects = 16;
constexpr int kMaxSurfaceSide = 8192;

void AddUpdate(Window& w, const ScreenRect& r, bool erase)
{
    w.update = w.hasUpdate ? Union(w.update, r) : r;
    w.hasUpdate = true;
    w.updateErase = w.updateErase || erase;
}

bool HasFrame(const Window& w)
{
    const FrameMetrics m = FrameMetricsFor(w.style, w.exStyle);
    return m.left || m.top || m.right || m.bottom;
}

// Screen rectangle r invalidated in the window and every shown child under it.
void InvalidateScreenArea(Window& w, const ScreenRect& r, bool erase)
{
    const ScreenRect clientScreen = ClientScreenRect(w);
    const ScreenRect inClient = Intersect(r, clientScreen);
    if (IsRectEmptyInt(inClient)) return;
    AddUpdate(w, Offset(inClient, -clientScreen.left, -clientScreen.top), erase);
    for (HWND child : w.children) {
        Window* c = FindWindowObject(child);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        const ScreenRect covered = Intersect(inClient, WindowScreenRect(*c));
        if (IsRectEmptyInt(covered)) continue;
        if (HasFrame(*c)) c->nonClientPending = true;
        InvalidateScreenArea(*c, covered, true);
    }
}

// Sends a pending WM_NCPAINT; true when it did (the send may have changed any window).
bool PaintNonClientIfPending(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (!w || !w->nonClientPending) return false;
    w->nonClientPending = false;
    SendMessage(hwnd, WM_NCPAINT, 0, 0);
    return true;
}

enum class Search { Found, NotFound, Restart };

// Parents before children; among siblings the bottom one first, so the top one ends up on top.
Search SearchPaint(HWND hwnd, HWND filter, HWND& out)
{
    Window* w = FindWindowObject(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return Search::NotFound;
    if (!filter || filter == hwnd) {
        if (PaintNonClientIfPending(hwnd)) return Search::Restart;
        if (w->hasUpdate) {
            out = hwnd;
            return Search::Found;
        }
    }
    const std::vector<HWND> children = w->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Search s = SearchPaint(*it, filter, out);
        if (s != Search::NotFound) return s;
    }
    return Search::NotFound;
}

void UpdateTree(HWND hwnd)
{
    PaintNonClientIfPending(hwnd);
    Window* w = FindWindowObject(hwnd);
    if (!w || !IsShown(*w)) return;
    if (w->hasUpdate) SendMessage(hwnd, WM_PAINT, 0, 0);
    if (!(w = FindWindowObject(hwnd))) return;
    const std::vector<HWND> children = w->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) UpdateTree(*it);
}

}  // namespace

void InvalidateClient(HWND hwnd, const ScreenRect* rect, bool erase)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) return;
    const ScreenRect client = ClientScreenRect(*w);
    const ScreenRect area = rect ? Offset(*rect, client.left, client.top) : client;
    InvalidateScreenArea(*w, area, erase);
}

void InvalidateNonClient(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (w) w->nonClientPending = true;
}

void InvalidateParentArea(const Window& child)
{
    Window* parent = FindWindowObject(child.parent);
    if (parent) InvalidateScreenArea(*parent, WindowScreenRect(child), true);
}

bool FindWindowToPaint(HWND filter, HWND& out)
{
    for (;;) {
        Search result = Search::NotFound;
        for (HWND top : TopLevelZOrder()) {
            result = SearchPaint(top, filter, out);
            if (result != Search::NotFound) break;
        }
        if (result == Search::Found) return true;
        if (result == Search::NotFound) return false;
    }
}

void MakeSurface(Window& topLevel)
{
    // A window far larger than any screen gets pixels only for its first 8192 in each
    // direction, so that a wild size cannot exhaust memory.
    const int width = std::clamp(topLevel.rect.right - topLevel.rect.left, 0, kMaxSurfaceSide);
    const int height = std::clamp(topLevel.rect.bottom - topLevel.rect.top, 0, kMaxSurfaceSide);
    // Black until painted, which takes no memory for a full-screen window that stays black.
    if (!topLevel.surface) topLevel.surface = std::make_unique<Surface>();
    topLevel.surface->Reset(width, height);
    topLevel.changed.clear();
}

void PresentChangedSurfaces()
{
    for (HWND top : TopLevelZOrder()) {
        Window* w = FindWindowObject(top);
        if (!w || w->changed.empty()) continue;
        const std::vector<ScreenRect> changed = std::move(w->changed);
        w->changed.clear();
        CurrentPresentation().Present(top, *w->surface, changed);
    }
}

bool GetWindowDrawTarget(HWND hwnd, bool client, gdi::WindowDcTarget& target)
{
    Window* w = FindWindowObject(hwnd);
    if (!w || hwnd == GetDesktopWindow()) return false;
    Window* top = FindWindowObject(TopLevelOf(hwnd));
    if (!top || !top->surface) return false;
    const ScreenRect area = client ? ClientScreenRect(*w) : WindowScreenRect(*w);
    ScreenRect clip = area;
    bool shown = true;
    for (Window* at = w; at && IsChildWindow(*at);) {
        if (!(at->style & WS_VISIBLE)) shown = false;
        at = FindWindowObject(at->parent);
        if (at) clip = Intersect(clip, ClientScreenRect(*at));
    }
    clip = Intersect(clip, top->rect);
    const ScreenRect inSurface = shown ? Offset(clip, -top->rect.left, -top->rect.top) : ScreenRect{};
    target.surface = top->surface.get();
    target.surfaceOwner = top->handle;
    target.originX = area.left - top->rect.left;
    target.originY = area.top - top->rect.top;
    target.clip = {inSurface.left, inSurface.top, inSurface.right, inSurface.bottom};
    return true;
}

void MarkSurfaceChanged(HWND topLevel, const ScreenRect& rectInSurface)
{
    Window* w = FindWindowObject(topLevel);
    if (!w || !w->surface) return;
    const ScreenRect r = Intersect(rectInSurface, {0, 0, w->surface->width, w->surface->height});
    if (IsRectEmptyInt(r)) return;
    for (const ScreenRect& c : w->changed)
        if (c.left <= r.left && c.top <= r.top && c.right >= r.right && c.bottom >= r.bottom) return;
    w->changed.push_back(r);
    if (w->changed.size() > kMaxChangedRects) {
        ScreenRect all = w->changed.front();
        for (const ScreenRect& c : w->changed) all = Union(all, c);
        w->changed.assign(1, all);
    }
}

namespace {

void ReportDrawing(HWND topLevel, const gdi::PixelRect& r) { MarkSurfaceChanged(topLevel, {r.left, r.top, r.right, r.bottom}); }

// GDI's window DCs reach the windows only through this hook, set as the window system
// loads so that it is there before any DC can be taken.
struct WindowDcHookInstaller {
    WindowDcHookInstaller() { gdi::InstallWindowDcHook({GetWindowDrawTarget, ReportDrawing}); }
} InstallOnLoad;

HDC WindowDc(HWND hwnd, bool client)
{
    if (hwnd && !IsWindow(hwnd)) return 0;
    return CreateWindowDc(hwnd, client);
}

}  // namespace

}  // namespace platform

using platform::FindWindowObject;
using platform::ScreenRect;
using platform::Window;

void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    if (!hWnd) {
        for (HWND top : platform::TopLevelZOrder()) {
            platform::InvalidateNonClient(top);
            platform::InvalidateClient(top, nullptr, bErase != FALSE);
        }
        return;
    }
    if (!lpRect) {
        platform::InvalidateClient(hWnd, nullptr, bErase != FALSE);
        return;
    }
    const ScreenRect r = platform::FromRECT(*lpRect);
    platform::InvalidateClient(hWnd, &r, bErase != FALSE);
}

void ValidateRect(HWND hWnd, const RECT* lpRect)
{
    Window* w = FindWindowObject(hWnd);
    if (!w || !w->hasUpdate) return;
    ScreenRect& u = w->update;
    if (lpRect) {
        // The update area is one rectangle: a validated band across it shrinks it.
        const ScreenRect v = platform::FromRECT(*lpRect);
        const bool acrossX = v.left <= u.left && v.right >= u.right;
        const bool acrossY = v.top <= u.top && v.bottom >= u.bottom;
        if (acrossX && v.top <= u.top && v.bottom > u.top) u.top = v.bottom;
        if (acrossX && v.bottom >= u.bottom && v.top < u.bottom) u.bottom = v.top;
        if (acrossY && v.left <= u.left && v.right > u.left) u.left = v.right;
        if (acrossY && v.right >= u.right && v.left < u.right) u.right = v.left;
        if (!platform::IsRectEmptyInt(u)) return;
    }
    w->hasUpdate = false;
    w->updateErase = false;
    u = ScreenRect{};
}

// On the platform painting reaches the screen at once; here the changed pixels are
// presented now too, since a program that updates its window before a long task does not
// come back to the message loop, where presenting otherwise happens, until it is done.
void UpdateWindow(HWND hWnd)
{
    platform::UpdateTree(hWnd);
    platform::PresentChangedSurfaces();
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint)
{
    if (!lpPaint) return 0;
    *lpPaint = PAINTSTRUCT{};
    platform::PaintNonClientIfPending(hWnd);
    Window* w = FindWindowObject(hWnd);
    if (!w) return 0;
    const ScreenRect area = w->hasUpdate ? w->update : ScreenRect{};
    const bool erase = w->hasUpdate && w->updateErase;
    w->hasUpdate = false;
    w->updateErase = false;
    w->update = ScreenRect{};

    const HDC dc = GetDC(hWnd);
    if (!dc) return 0;
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    lpPaint->hdc = dc;
    lpPaint->rcPaint = platform::ToRECT(area);
    lpPaint->fErase = erase ? TRUE : FALSE;
    // fErase tells the painter that the background is still to be erased.
    if (erase) lpPaint->fErase = SendMessage(hWnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (lpPaint && lpPaint->hdc) ReleaseDC(hWnd, lpPaint->hdc);
}

HDC GetDC(HWND hWnd) { return platform::WindowDc(hWnd, true); }
HDC GetWindowDC(HWND hWnd) { return platform::WindowDc(hWnd, false); }

int ReleaseDC(HWND, HDC hDC) { return platform::DeleteWindowDc(hDC) ? 1 : 0; }
