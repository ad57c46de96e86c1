// Rectangle helpers, in the program's 16-bit RECT and in the layer's int rectangles.
#include <windows.h>

#include <algorithm>

#include "platform/user/window.h"

namespace platform {

// Does rectangle arithmetic at two widths: int for the layer's ScreenRect, 16 bits for the
// program's RECT. IntersectRect and UnionRect widen their inputs, compute through Intersect and
// Union and narrow with ToRECT, which saturates. SetRect narrows by cast instead, and OffsetRect
// and InflateRect store through it. Right and bottom edges are exclusive, so a rectangle with
// right <= left or bottom <= top is empty.
bool IsRectEmptyInt(const ScreenRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b)
{
    ScreenRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    // Disjoint inputs cross their edges: 0..10 and 20..30 give left 20, right 10. Such a result is
    // replaced by the default rectangle.
    return IsRectEmptyInt(r) ? ScreenRect{} : r;
}

ScreenRect Union(const ScreenRect& a, const ScreenRect& b)
{
    // An empty operand must not stretch the result: an empty one at 0 joined with 50..60 would
    // otherwise give 0..60.
    if (IsRectEmptyInt(a)) return b;
    if (IsRectEmptyInt(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

ScreenRect Offset(const ScreenRect& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

namespace {

int16_t Clamp16(int v)
{
    // Saturates: 40000 becomes 32767, where a bare cast would wrap to -25536.
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

RECT ToRECT(const ScreenRect& r)
{
    return {Clamp16(r.left), Clamp16(r.top), Clamp16(r.right), Clamp16(r.bottom)};
}

ScreenRect FromRECT(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace platform

void SetRect(RECT* lprc, int left, int top, int right, int bottom)
{
    if (!lprc) return;
    *lprc = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
             static_cast<int16_t>(bottom)};
}

void SetRectEmpty(RECT* lprc)
{
    if (lprc) *lprc = {0, 0, 0, 0};
}

void OffsetRect(RECT* lprc, int dx, int dy)
{
    if (!lprc) return;
    SetRect(lprc, lprc->left + dx, lprc->top + dy, lprc->right + dx, lprc->bottom + dy);
}

void InflateRect(RECT* lprc, int dx, int dy)
{
    if (!lprc) return;
    // A negative amount shrinks, and may cross the edges: 0..10 with dx -6 becomes 6..4, which
    // counts as empty.
    SetRect(lprc, lprc->left - dx, lprc->top - dy, lprc->right + dx, lprc->bottom + dy);
}

BOOL IntersectRect(RECT* lprcDst, const RECT* a, const RECT* b)
{
    if (!lprcDst) return FALSE;
    if (!a || !b) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // Both sources are copied before the destination is written, so lprcDst may be a or b.
    const platform::ScreenRect r = platform::Intersect(platform::FromRECT(*a), platform::FromRECT(*b));
    *lprcDst = platform::ToRECT(r);
    return platform::IsRectEmptyInt(r) ? FALSE : TRUE;
}

BOOL UnionRect(RECT* lprcDst, const RECT* a, const RECT* b)
{
    if (!lprcDst) return FALSE;
    const platform::ScreenRect ra = a ? platform::FromRECT(*a) : platform::ScreenRect{};
    const platform::ScreenRect rb = b ? platform::FromRECT(*b) : platform::ScreenRect{};
    const platform::ScreenRect r = platform::Union(ra, rb);
    *lprcDst = platform::IsRectEmptyInt(r) ? RECT{0, 0, 0, 0} : platform::ToRECT(r);
    return platform::IsRectEmptyInt(r) ? FALSE : TRUE;
}

BOOL PtInRect(const RECT* lprc, POINT pt)
{
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL IsRectEmpty(const RECT* lprc)
{
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
