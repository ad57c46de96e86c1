// Drawing with the DC's pen and brush: rectangles, frames, shapes, lines and pixels.
#include <windows.h>

#include <algorithm>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"

using namespace platform::gdi;

namespace {

// Returned for a bad DC or a point outside the clip. ToColor leaves the high byte zero, so no real
// colour equals it.
constexpr COLORREF kNoPixel = 0xFFFFFFFF;

// The brush as this canvas stores it, or nullptr for a hollow brush.
const uint32_t* FillOf(Canvas& canvas, HBRUSH brush, uint32_t& storage)
{
    // The result points into storage, so the caller's variable must live as long as the pointer is
    // used.
    BrushColor b = ResolveBrush(brush);
    if (b.hollow) return nullptr;
    storage = canvas.Pixel(b.color);
    return &storage;
}

}  // namespace

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    // The scope has to stay open until drawing is done, because its destructor reports the changed
    // area.
    CanvasScope scope(hDC);
    if (!scope || !lprc) return 0;
    Canvas& canvas = scope.Target();
    uint32_t pixel;
    // A hollow brush or an empty clip still counts as success; only a bad DC or a null rectangle
    // returns 0.
    if (const uint32_t* fill = FillOf(canvas, hbr, pixel))
        FillArea(canvas, canvas.Clip(lprc->left, lprc->top, lprc->right, lprc->bottom), *fill);
    return 1;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    CanvasScope scope(hDC);
    if (!scope || !lprc) return 0;
    Canvas& canvas = scope.Target();
    uint32_t pixel;
    const uint32_t* fill = FillOf(canvas, hbr, pixel);
    const RECT& r = *lprc;
    // Without the size test, a rectangle of zero width would still get a left edge, since the
    // strips below are one pixel thick whatever the width.
    if (!fill || r.right <= r.left || r.bottom <= r.top) return 1;
    // For {0, 0, 10, 5} the strips are rows 0 and 4 and columns 0 and 9. They overlap in the
    // corners, which does no harm because they share one colour.
    FillArea(canvas, canvas.Clip(r.left, r.top, r.right, r.top + 1), *fill);
    FillArea(canvas, canvas.Clip(r.left, r.bottom - 1, r.right, r.bottom), *fill);
    FillArea(canvas, canvas.Clip(r.left, r.top, r.left + 1, r.bottom), *fill);
    FillArea(canvas, canvas.Clip(r.right - 1, r.top, r.right, r.bottom), *fill);
    return 1;
}

void InvertRect(HDC hDC, const RECT* lprc)
{
    CanvasScope scope(hDC);
    if (!scope || !lprc) return;
    Canvas& canvas = scope.Target();
    // Reversed edges are not swapped as in Rectangle; they clip to an empty area.
    InvertArea(canvas, canvas.Clip(lprc->left, lprc->top, lprc->right, lprc->bottom));
}

void DrawFocusRect(HDC hDC, const RECT* lprc)
{
    CanvasScope scope(hDC);
    if (!scope || !lprc) return;
    Canvas& canvas = scope.Target();
    const RECT& r = *lprc;
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Every other pixel of the border, inverted, so that drawing it twice removes it.
    auto invertDot = [&](int x, int y) {
        // The parity is that of the logical coordinates, so a second call cancels the first only
        // with the same rectangle and origin. Negative odd sums leave -1, not 0, and are skipped
        // like positive ones.
        if ((x + y) % 2 == 0) InvertArea(canvas, canvas.Clip(x, y, x + 1, y + 1));
    };
    for (int x = r.left; x < r.right; ++x) {
        invertDot(x, r.top);
        // In a rectangle one pixel high both edges are the same row, and inverting its dots twice
        // would wipe them out.
        if (r.bottom - 1 > r.top) invertDot(x, r.bottom - 1);
    }
    // The corners belong to the loop above; starting at r.top would invert their dots a second
    // time.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        invertDot(r.left, y);
        if (r.right - 1 > r.left) invertDot(r.right - 1, y);
    }
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    CanvasScope scope(hdc);
    if (!scope) return FALSE;
    Canvas& canvas = scope.Target();
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    Stroke stroke = StrokeOf(canvas, scope.State());
    uint32_t pixel;
    if (const uint32_t* fill = FillOf(canvas, scope.State().brush, pixel)) {
        // Without a pen the platform fills one pixel less at the right and the bottom.
        int inset = stroke.style == PS_NULL ? 0 : 1;
        // For 0..10 with a pen this fills 1..8 and leaves 0 and 9 to the outline; without one it
        // fills 0..8. The 64-bit sums keep edges near the limits of int from overflowing.
        FillArea(canvas, canvas.Clip(int64_t(left) + inset, int64_t(top) + inset, int64_t(right) - 1,
                                     int64_t(bottom) - 1),
                 *fill);
    }
    if (stroke.style != PS_NULL && int64_t(right) - left >= 1 && int64_t(bottom) - top >= 1) {
        int l = canvas.X(left), t = canvas.Y(top), r = canvas.X(int64_t(right) - 1), b = canvas.Y(int64_t(bottom) - 1);
        // The sides form a ring in which each line leaves out its end point and the next one
        // starts there, so a corner is not drawn twice.
        StrokeLine(canvas, stroke, l, t, r, t, false);
        StrokeLine(canvas, stroke, r, t, r, b, false);
        StrokeLine(canvas, stroke, r, b, l, b, false);
        StrokeLine(canvas, stroke, l, b, l, t, false);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    CanvasScope scope(hdc);
    if (!scope) return FALSE;
    Canvas& canvas = scope.Target();
    uint32_t pixel;
    const uint32_t* fill = FillOf(canvas, scope.State().brush, pixel);
    // The edges go on unswapped and without Rectangle's one-pixel reduction; both are left to
    // DrawEllipse.
    DrawEllipse(canvas, canvas.X(left), canvas.Y(top), canvas.X(right), canvas.Y(bottom), StrokeOf(canvas, scope.State()),
                fill);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt)
{
    CanvasScope scope(hdc);
    if (!scope || !apt || cpt < 2) return FALSE;
    Canvas& canvas = scope.Target();
    std::vector<PointD> points;
    points.reserve(size_t(cpt));
    // Clamping comes first, so the doubles hold exact whole surface coordinates of limited size.
    for (int i = 0; i < cpt; ++i) points.push_back({double(canvas.X(apt[i].x)), double(canvas.Y(apt[i].y))});
    uint32_t pixel;
    DrawPolygon(canvas, points, StrokeOf(canvas, scope.State()), FillOf(canvas, scope.State().brush, pixel));
    return TRUE;
}

DWORD MoveTo(HDC hdc, int x, int y)
{
    // Nothing is drawn, so no canvas is opened and the position is kept even for a hidden window.
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return 0;
    // Only the low 16 bits of each coordinate fit the result: 70000 is reported as 4464, while the
    // state keeps the full value.
    DWORD old = MAKELONG(dc->state.penX, dc->state.penY);
    dc->state.penX = x;
    dc->state.penY = y;
    return old;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    CanvasScope scope(hdc);
    if (!scope) return FALSE;
    Canvas& canvas = scope.Target();
    DcState& s = scope.State();
    // The end point is not drawn, so that joined lines meet without a doubled pixel.
    StrokeLine(canvas, StrokeOf(canvas, s), canvas.X(s.penX), canvas.Y(s.penY), canvas.X(x), canvas.Y(y), false);
    // The position moves even when the line was clipped away, so the next LineTo starts from the
    // right point.
    s.penX = x;
    s.penY = y;
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    CanvasScope scope(hdc);
    if (!scope) return kNoPixel;
    Canvas& canvas = scope.Target();
    PixelRect at = canvas.Clip(x, y, int64_t(x) + 1, int64_t(y) + 1);
    if (at.Empty()) return kNoPixel;
    uint32_t pixel = canvas.Pixel(color);
    PutPixel(canvas, at.left, at.top, pixel);
    // Gives back the colour as stored: on a monochrome surface, pure red returns black.
    return ToColor(pixel);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    CanvasScope scope(hdc);
    if (!scope) return kNoPixel;
    Canvas& canvas = scope.Target();
    PixelRect at = canvas.Clip(x, y, int64_t(x) + 1, int64_t(y) + 1);
    // This also covers a canvas without a surface, whose clip is empty, so the pointer below is
    // not null.
    if (at.Empty()) return kNoPixel;
    return ToColor(canvas.surface->Row(at.top)[at.left]);
}
