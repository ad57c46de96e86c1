#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gdi {
namespace {

// On and off lengths of the dash patterns of one-pixel pens.
struct DashPattern {
    int on, off;
};
DashPattern PatternOf(int style)
{
    switch (style) {
    case PS_DOT: return {3, 3};
    case PS_DASH: return {18, 6};
    default: return {1, 0};
    }
}

int64_t RoundDiv(int64_t numerator, int64_t denominator)   // denominator > 0
{
    return numerator >= 0 ? (numerator + denominator / 2) / denominator
                          : -((-numerator + denominator / 2) / denominator);
}

// The range of step indices whose point may lie inside [lo, hi] on one axis.
bool StepRange(int64_t start, int64_t delta, int64_t steps, int lo, int hi, int64_t& first, int64_t& last)
{
    if (delta == 0) return start >= lo && start <= hi;
    double a = double(lo - 1 - start) * double(steps) / double(delta);
    double b = double(hi + 1 - start) * double(steps) / double(delta);
    if (a > b) std::swap(a, b);
    first = std::max(first, static_cast<int64_t>(std::floor(a)) - 1);
    last = std::min(last, static_cast<int64_t>(std::ceil(b)) + 1);
    return first <= last;
}

// The convex hull of a few points (Andrew's monotone chain), in order around it.
std::vector<PointD> ConvexHull(std::vector<PointD> points)
{
    std::sort(points.begin(), points.end(), [](const PointD& a, const PointD& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto turn = [](const PointD& o, const PointD& a, const PointD& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<PointD> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// A wide pen sweeps its square from the first point to the last: the hull of the two squares.
void StrokeWide(Canvas& canvas, const Stroke& stroke, int x0, int y0, int x1, int y1)
{
    double before = (stroke.width - 1) / 2, after = stroke.width - before;
    std::vector<PointD> corners;
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}})
        for (auto [dx, dy] : {std::pair{-before, -before}, std::pair{after, -before}, std::pair{after, after},
                              std::pair{-before, after}})
            corners.push_back({x + dx, y + dy});
    uint32_t pixel = stroke.pixel;
    Stroke none;
    none.style = PS_NULL;
    DrawPolygon(canvas, ConvexHull(std::move(corners)), none, &pixel);
}

}  // namespace

namespace {

// Pixels compared a vector at a time; the compiler makes vector instructions of it where the
// target has them, and plain ones elsewhere.
using PixelVector = uint32_t __attribute__((vector_size(16)));
constexpr int kVectorPixels = sizeof(PixelVector) / sizeof(uint32_t);
constexpr int kScanPixels = 4 * kVectorPixels;

bool HoldsOnly(const uint32_t* at, uint32_t pixel)   // the kScanPixels pixels from at
{
    PixelVector others = {};
    for (int k = 0; k < kScanPixels; k += kVectorPixels) {
        PixelVector pixels;
        std::memcpy(&pixels, at + k, sizeof pixels);
        others |= pixels ^ pixel;
    }
    uint64_t halves[2];
    std::memcpy(halves, &others, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

// The first pixel of [from, to) that is not pixel, or to.
uint32_t* FirstOther(uint32_t* from, uint32_t* to, uint32_t pixel)
{
    while (to - from >= kScanPixels && HoldsOnly(from, pixel)) from += kScanPixels;
    while (from < to && *from == pixel) ++from;
    return from;
}

// Just past the last pixel of [from, to) that is not pixel, or from.
uint32_t* EndOfOthers(uint32_t* from, uint32_t* to, uint32_t pixel)
{
    while (to - from >= kScanPixels && HoldsOnly(to - kScanPixels, pixel)) to -= kScanPixels;
    while (to > from && to[-1] == pixel) --to;
    return to;
}

PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Contains(const PixelRect& outer, const PixelRect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The part of r that may hold other pixels than pixel: all of r, unless a note of a fill with
// pixel covers r; then only what later notes over r cover, outside what holds pixel already.
PixelRect InDoubt(const Surface& surface, const PixelRect& r, uint32_t pixel, const PixelRect& holdsIt)
{
    const std::span<const SurfaceNote> notes = surface.Notes();
    PixelRect later;
    for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
        const PixelRect area = Intersect({note->left, note->top, note->right, note->bottom}, r);
        if (area.Empty()) continue;
        if (note->kind == SurfaceNote::Kind::Fill && note->pixel == pixel && area.left == r.left &&
            area.top == r.top && area.right == r.right && area.bottom == r.bottom)
            return later;
        if (!Contains(holdsIt, area)) later = Union(later, area);
    }
    return r;
}

}  // namespace

void FillArea(Canvas& canvas, const PixelRect& area, uint32_t pixel)
{
    PixelRect r = Intersect(area, canvas.clip);
    if (r.Empty()) return;
    // Pixels that already hold the colour are left alone and only what changes is reported:
    // a black window wiped again, or a new bitmap painted black, costs no writes and sends
    // nothing to the screen. Under a fill of the same colour the surface's notes tell which
    // pixels can differ, and only those are read. A fill that changes nothing leaves the
    // surface's memory and notes as they are, so black pages once read are not given back
    // only to be read in again at the next fill.
    // A copy still pending under the fill is not carried out there, only to be painted over;
    // where the pixels beneath it are black, a black fill need not even read them. What the
    // copy showed there has changed, whatever the pixels beneath it held.
    const Surface::DroppedCopy dropped = canvas.surface->DropPendingWithin(r.left, r.top, r.right, r.bottom);
    const PixelRect droppedArea{dropped.area.left, dropped.area.top, dropped.area.right, dropped.area.bottom};
    PixelRect doubt = InDoubt(*canvas.surface, r, pixel, dropped.black && pixel == 0 ? droppedArea : PixelRect{});
    PixelRect changed = droppedArea;
    for (int y = doubt.top; y < doubt.bottom; ++y) {
        uint32_t* row = canvas.surface->Row(y);
        uint32_t* first = FirstOther(row + doubt.left, row + doubt.right, pixel);
        if (first == row + doubt.right) continue;
        uint32_t* end = EndOfOthers(first, row + doubt.right, pixel);
        std::fill(first, end, pixel);
        changed = Union(changed, {static_cast<int>(first - row), y, static_cast<int>(end - row), y + 1});
    }
    if (changed.Empty()) return;
    canvas.Record(changed);
    canvas.surface->Filled(r.left, r.top, r.right, r.bottom, pixel);
}

void InvertArea(Canvas& canvas, const PixelRect& area)
{
    PixelRect r = Intersect(area, canvas.clip);
    if (r.Empty()) return;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = canvas.surface->Row(y);
        for (int x = r.left; x < r.right; ++x) row[x] ^= 0xFFFFFF;
    }
    canvas.Touch(r);
}

void PutPixel(Canvas& canvas, int x, int y, uint32_t pixel)
{
    const PixelRect& c = canvas.clip;
    if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return;
    canvas.surface->Row(y)[x] = pixel;
    canvas.Touch({x, y, x + 1, y + 1});
}

Stroke StrokeOf(const Canvas& canvas, const DcState& state)
{
    Stroke stroke;
    const PenObject* pen = Find<PenObject>(state.pen);
    if (!pen || pen->style == PS_NULL) {
        stroke.style = PS_NULL;
        return stroke;
    }
    stroke.pixel = canvas.Pixel(pen->color);
    stroke.width = pen->width;
    // Wide pens are always solid, as on the platform.
    stroke.style = pen->width > 1 ? PS_SOLID : pen->style;
    stroke.fillGaps = state.bkMode == OPAQUE;
    stroke.gapPixel = canvas.Pixel(state.bkColor);
    return stroke;
}

void StrokeLine(Canvas& canvas, const Stroke& stroke, int x0, int y0, int x1, int y1, bool includeEnd)
{
    if (stroke.style == PS_NULL || canvas.clip.Empty()) return;
    int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    int64_t steps = std::max(std::abs(dx), std::abs(dy));
    int64_t first = 0, last = includeEnd ? steps : steps - 1;
    if (last < 0) return;
    auto pointAt = [&](int64_t i, int& x, int& y) {
        x = static_cast<int>(x0 + (steps ? RoundDiv(dx * i, steps) : 0));
        y = static_cast<int>(y0 + (steps ? RoundDiv(dy * i, steps) : 0));
    };
    if (stroke.width > 1) {
        int xEnd, yEnd;
        pointAt(last, xEnd, yEnd);
        StrokeWide(canvas, stroke, x0, y0, xEnd, yEnd);
        return;
    }
    // Only the steps that can reach the clip are walked, so far-away end points cost nothing.
    const PixelRect& c = canvas.clip;
    if (!StepRange(x0, dx, steps, c.left, c.right, first, last)) return;
    if (!StepRange(y0, dy, steps, c.top, c.bottom, first, last)) return;
    DashPattern pattern = PatternOf(stroke.style);
    int period = pattern.on + pattern.off;
    for (int64_t i = std::max<int64_t>(first, 0); i <= last; ++i) {
        int x, y;
        pointAt(i, x, y);
        if (i % period < pattern.on)
            PutPixel(canvas, x, y, stroke.pixel);
        else if (stroke.fillGaps)
            PutPixel(canvas, x, y, stroke.gapPixel);
    }
}

namespace {

// The pixels of each row whose centres lie inside an ellipse; from > to where none do.
struct EllipseRows {
    double cx, cy, ax, ay;
    std::pair<int, int> Span(int y) const
    {
        if (ax <= 0 || ay <= 0) return {1, 0};
        double v = (y + 0.5 - cy) / ay;
        if (v * v > 1) return {1, 0};
        double half = ax * std::sqrt(1 - v * v);
        return {static_cast<int>(std::ceil(cx - half - 0.5)), static_cast<int>(std::floor(cx + half - 0.5))};
    }
};

}  // namespace

void DrawEllipse(Canvas& canvas, int left, int top, int right, int bottom, const Stroke& stroke, const uint32_t* fill)
{
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const PixelRect& c = canvas.clip;
    if (right - left < 1 || bottom - top < 1 || c.Empty()) return;
    double cx = (double(left) + right) / 2, cy = (double(top) + bottom) / 2;
    double ax = (double(right) - left) / 2, ay = (double(bottom) - top) / 2;
    // The outline is what lies inside the ellipse but not inside the one a pen's width within.
    int pen = stroke.style == PS_NULL ? 0 : stroke.width;
    EllipseRows outer{cx, cy, ax, ay}, inner{cx, cy, ax - pen, ay - pen};
    for (int y = std::max(top, c.top); y < std::min(bottom, c.bottom); ++y) {
        auto [from, to] = outer.Span(y);
        from = std::max(from, c.left);
        to = std::min(to, c.right - 1);
        if (from > to) continue;
        auto [innerFrom, innerTo] = pen ? inner.Span(y) : outer.Span(y);
        if (innerFrom > innerTo) {
            FillArea(canvas, {from, y, to + 1, y + 1}, stroke.pixel);
            continue;
        }
        FillArea(canvas, {from, y, std::min(innerFrom, to + 1), y + 1}, stroke.pixel);
        FillArea(canvas, {std::max(innerTo + 1, from), y, to + 1, y + 1}, stroke.pixel);
        if (fill) FillArea(canvas, {std::max(innerFrom, from), y, std::min(innerTo, to) + 1, y + 1}, *fill);
    }
}

void DrawPolygon(Canvas& canvas, const std::vector<PointD>& points, const Stroke& stroke, const uint32_t* fill)
{
    size_t n = points.size();
    if (n < 2) return;
    const PixelRect& c = canvas.clip;
    if (fill && n >= 3) {
        std::vector<double> crossings;
        for (int y = c.top; y < c.bottom; ++y) {
            double sy = y + 0.5;
            crossings.clear();
            for (size_t i = 0; i < n; ++i) {
                const PointD& a = points[i];
                const PointD& b = points[(i + 1) % n];
                if ((a.y <= sy) == (b.y <= sy)) continue;
                crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                double from = std::max(std::ceil(crossings[i] - 0.5), double(c.left));
                double to = std::min(std::ceil(crossings[i + 1] - 0.5), double(c.right));
                if (from < to) FillArea(canvas, {int(from), y, int(to), y + 1}, *fill);
            }
        }
    }
    auto coordinate = [](double v) { return static_cast<int>(std::clamp(std::lround(v), -(1L << 24), 1L << 24)); };
    for (size_t i = 0; i < n; ++i) {
        const PointD& a = points[i];
        const PointD& b = points[(i + 1) % n];
        StrokeLine(canvas, stroke, coordinate(a.x), coordinate(a.y), coordinate(b.x), coordinate(b.y), false);
    }
}

namespace {

// (c * a + d * (255 - a) + 127) / 255 for each 8-bit channel of c and d, exact, with red and
// blue in the two 16-bit halves of one word: no channel's sum exceeds 65152, and below 65535
// x / 255 is (x + 1 + (x >> 8)) >> 8. a 0 gives d and 255 gives c, so no case needs a branch.
// P is one pixel or a vector of them, lane by lane.
template <typename P>
P Blend(P c, P d, P a)
{
    constexpr uint32_t redBlue = 0xFF00FF, halves = 0x00FF00FF;
    const P inverse = 255 - a;
    P rb = (c & redBlue) * a + (d & redBlue) * inverse + 0x7F007F;
    P g = ((c >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * inverse + 0x7F;
    rb = ((rb + 0x10001 + ((rb >> 8) & halves)) >> 8) & halves;
    g = ((g + 1 + (g >> 8)) >> 8) & 0xFF;
    return rb | (g << 8);
}

using CoverageVector = uint8_t __attribute__((vector_size(kVectorPixels)));

// Blends the kVectorPixels pixels from row; FALSE, and nothing written, when none is covered.
bool BlendVectorOf(uint32_t* row, const uint8_t* coverage, uint32_t pixel)
{
    CoverageVector a;
    std::memcpy(&a, coverage, sizeof a);
    uint32_t covered;
    std::memcpy(&covered, &a, sizeof covered);
    if (covered == 0) return false;
    PixelVector d, c = {};
    c += pixel;
    std::memcpy(&d, row, sizeof d);
    d = Blend(c, d, __builtin_convertvector(a, PixelVector));
    std::memcpy(row, &d, sizeof d);
    return true;
}

}  // namespace

void BlendMask(Canvas& canvas, int x, int y, int width, int height, const uint8_t* coverage, int pitch,
               uint32_t pixel, const PixelRect& limit)
{
    PixelRect r = Intersect(Intersect({x, y, x + width, y + height}, canvas.clip), limit);
    if (r.Empty()) return;
    bool touched = false;
    for (int py = r.top; py < r.bottom; ++py) {
        const uint8_t* src = coverage + size_t(py - y) * pitch - x;
        uint32_t* row = canvas.surface->Row(py);
        // Glyphs are mostly empty, and an uncovered pixel blends to itself.
        bool rowTouched = false;
        int px = r.left;
        for (; r.right - px >= kVectorPixels; px += kVectorPixels)
            rowTouched |= BlendVectorOf(row + px, src + px, pixel);
        for (; px < r.right; ++px) {
            if (src[px] == 0) continue;
            rowTouched = true;
            row[px] = Blend<uint32_t>(pixel, row[px], src[px]);
        }
        // A monochrome surface holds only black and white, which stay as they are.
        if (rowTouched && canvas.mono)
            for (px = r.left; px < r.right; ++px) row[px] = MonoPixel(row[px]);
        touched |= rowTouched;
    }
    if (touched) canvas.Touch(r);
}

}  // namespace platform::gdi
