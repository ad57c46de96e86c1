#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>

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

void Plot(Canvas& canvas, int x, int y, int width, uint32_t pixel)
{
    if (width <= 1) {
        PutPixel(canvas, x, y, pixel);
        return;
    }
    int before = (width - 1) / 2;
    PixelRect square = Intersect({x - before, y - before, x - before + width, y - before + width}, canvas.clip);
    FillArea(canvas, square, pixel);
}

}  // namespace

void FillArea(Canvas& canvas, const PixelRect& area, uint32_t pixel)
{
    PixelRect r = Intersect(area, canvas.clip);
    if (r.Empty()) return;
    for (int y = r.top; y < r.bottom; ++y) std::fill(canvas.surface->Row(y) + r.left, canvas.surface->Row(y) + r.right, pixel);
    canvas.Touch(r);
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
    if (steps == 0) {
        if (includeEnd) Plot(canvas, x0, y0, stroke.width, stroke.pixel);
        return;
    }
    // Only the steps that can reach the clip are walked, so far-away end points cost nothing.
    int margin = stroke.width;
    const PixelRect& c = canvas.clip;
    if (!StepRange(x0, dx, steps, c.left - margin, c.right + margin, first, last)) return;
    if (!StepRange(y0, dy, steps, c.top - margin, c.bottom + margin, first, last)) return;
    DashPattern pattern = PatternOf(stroke.style);
    int period = pattern.on + pattern.off;
    for (int64_t i = std::max<int64_t>(first, 0); i <= last; ++i) {
        int x = static_cast<int>(x0 + RoundDiv(dx * i, steps));
        int y = static_cast<int>(y0 + RoundDiv(dy * i, steps));
        bool on = i % period < pattern.on;
        if (on)
            Plot(canvas, x, y, stroke.width, stroke.pixel);
        else if (stroke.fillGaps)
            Plot(canvas, x, y, stroke.width, stroke.gapPixel);
    }
}

void DrawEllipse(Canvas& canvas, int left, int top, int right, int bottom, const Stroke& stroke, const uint32_t* fill)
{
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return;
    const PixelRect& c = canvas.clip;
    int penWidth = stroke.style == PS_NULL ? 0 : stroke.width;
    // Rows that can matter: the clip's, and enough around it to know the outline.
    int rowFirst = std::max(top, c.top - penWidth), rowLast = std::min(bottom - 1, c.bottom - 1 + penWidth);
    if (rowFirst > rowLast || c.Empty()) return;
    double cx = (double(left) + right) / 2, cy = (double(top) + bottom) / 2;
    double ax = (double(right) - left) / 2, ay = (double(bottom) - top) / 2;
    // The pixels of each row whose centres lie inside the ellipse.
    std::vector<std::pair<int, int>> spans(size_t(rowLast - rowFirst + 1));
    for (int y = rowFirst; y <= rowLast; ++y) {
        double v = (y + 0.5 - cy) / ay;
        double half = v * v <= 1 ? ax * std::sqrt(1 - v * v) : -1;
        int from = static_cast<int>(std::ceil(cx - half - 0.5)), to = static_cast<int>(std::floor(cx + half - 0.5));
        spans[size_t(y - rowFirst)] = half < 0 ? std::pair{1, 0} : std::pair{from, to};
    }
    auto inside = [&](int x, int y) {
        if (y < rowFirst || y > rowLast) return false;
        auto [from, to] = spans[size_t(y - rowFirst)];
        return x >= from && x <= to;
    };
    for (int y = std::max(rowFirst, c.top); y <= std::min(rowLast, c.bottom - 1); ++y) {
        auto [from, to] = spans[size_t(y - rowFirst)];
        for (int x = std::max(from, c.left); x <= std::min(to, c.right - 1); ++x) {
            bool edge = false;
            for (int k = 1; k <= penWidth && !edge; ++k)
                edge = !inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k) || !inside(x, y + k);
            if (edge)
                PutPixel(canvas, x, y, stroke.pixel);
            else if (fill)
                PutPixel(canvas, x, y, *fill);
        }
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

void BlendMask(Canvas& canvas, int x, int y, int width, int height, const uint8_t* coverage, int pitch,
               uint32_t pixel, const PixelRect& limit)
{
    PixelRect r = Intersect(Intersect({x, y, x + width, y + height}, canvas.clip), limit);
    if (r.Empty()) return;
    uint32_t cr = (pixel >> 16) & 0xFF, cg = (pixel >> 8) & 0xFF, cb = pixel & 0xFF;
    bool touched = false;
    for (int py = r.top; py < r.bottom; ++py) {
        const uint8_t* src = coverage + size_t(py - y) * pitch - x;
        uint32_t* row = canvas.surface->Row(py);
        for (int px = r.left; px < r.right; ++px) {
            uint32_t a = src[px];
            if (a == 0) continue;
            touched = true;
            uint32_t d = row[px];
            if (a == 255) {
                row[px] = pixel;
                continue;
            }
            uint32_t inverse = 255 - a;
            uint32_t dr = (cr * a + ((d >> 16) & 0xFF) * inverse + 127) / 255;
            uint32_t dg = (cg * a + ((d >> 8) & 0xFF) * inverse + 127) / 255;
            uint32_t db = (cb * a + (d & 0xFF) * inverse + 127) / 255;
            uint32_t blended = (dr << 16) | (dg << 8) | db;
            row[px] = canvas.mono ? MonoPixel(blended) : blended;
        }
    }
    if (touched) canvas.Touch(r);
}

}  // namespace platform::gdi
