// Block transfers: PatBlt with the brush and BitBlt between DCs, for the raster
// operations the program and the controls use.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"

using namespace platform::gdi;

namespace {

constexpr DWORD PATINVERT = 0x005A0049L;

// A raster operation that needs no source; false for one that does or is unknown.
bool PaintWithoutSource(Canvas& canvas, const DcState& state, const PixelRect& area, DWORD rop)
{
    switch (rop) {
    case BLACKNESS: FillArea(canvas, area, 0); return true;
    case WHITENESS: FillArea(canvas, area, 0xFFFFFF); return true;
    case DSTINVERT: InvertArea(canvas, area); return true;
    case PATCOPY:
    case PATINVERT: {
        BrushColor brush = ResolveBrush(state.brush);
        if (brush.hollow) return true;
        uint32_t pixel = canvas.Pixel(brush.color);
        if (rop == PATCOPY) {
            FillArea(canvas, area, pixel);
            return true;
        }
        PixelRect r = Intersect(area, canvas.clip);
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = canvas.surface->Row(y);
            for (int x = r.left; x < r.right; ++x) row[x] ^= pixel;
        }
        canvas.Touch(r);
        return true;
    }
    default: return false;
    }
}

bool NeedsSource(DWORD rop) { return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT; }

// A span from an origin and an extent that may be negative, as PatBlt allows.
struct Span {
    int64_t from, to;
};
Span SpanOf(int origin, int extent)
{
    int64_t end = int64_t(origin) + extent;
    return extent < 0 ? Span{end, origin} : Span{origin, end};
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    CanvasScope scope(hdc);
    if (!scope) return FALSE;
    Span across = SpanOf(x, w), down = SpanOf(y, h);
    Canvas& canvas = scope.Target();
    return PaintWithoutSource(canvas, scope.State(), canvas.Clip(across.from, down.from, across.to, down.to), rop);
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    CanvasScope dest(hdc);
    if (!dest) return FALSE;
    Canvas& d = dest.Target();
    if (!NeedsSource(rop)) {
        if (cx <= 0 || cy <= 0) return TRUE;
        return PaintWithoutSource(d, dest.State(), d.Clip(x, y, int64_t(x) + cx, int64_t(y) + cy), rop);
    }
    CanvasScope source(hdcSrc);
    if (!source) return FALSE;
    if (cx <= 0 || cy <= 0) return TRUE;
    Canvas& s = source.Target();
    if (!s.surface || !d.surface) return TRUE;

    // Source pixels exist only on the source surface; the destination takes only those.
    int64_t sx = int64_t(s.originX) + x1, sy = int64_t(s.originY) + y1;   // source surface position
    int64_t dx = int64_t(d.originX) + x, dy = int64_t(d.originY) + y;     // destination surface position
    int64_t left = std::max<int64_t>(0, -sx), top = std::max<int64_t>(0, -sy);
    int64_t right = std::min<int64_t>(cx, s.surface->width - sx), bottom = std::min<int64_t>(cy, s.surface->height - sy);
    PixelRect area = d.Clip(x + left, y + top, x + right, y + bottom);
    if (area.Empty()) return TRUE;
    int offsetX = static_cast<int>(sx - dx), offsetY = static_cast<int>(sy - dy);   // source = dest + offset

    // Between monochrome and colour the platform maps through the DCs' colours: white
    // is the background colour, black the text colour.
    bool toColour = s.mono && !d.mono, toMono = !s.mono && d.mono;
    uint32_t monoWhite = ToPixel(dest.State().bkColor), monoBlack = ToPixel(dest.State().textColor);
    uint32_t sourceBackground = ToPixel(source.State().bkColor);

    // A straight copy from another surface can be repeated by a presentation that keeps the
    // source, and is carried out only when someone reads the destination.
    if (rop == SRCCOPY && !toColour && !toMono && s.surface != d.surface) {
        d.Record(area);
        d.surface->CopyFrom(*s.surface, area.left, area.top, area.right, area.bottom, area.left + offsetX,
                            area.top + offsetY);
        return TRUE;
    }

    // A copy within one surface reads from a snapshot, so overlapping areas come out whole.
    std::vector<uint32_t> snapshot;
    int snapshotPitch = 0;
    if (s.surface == d.surface) {
        snapshotPitch = area.right - area.left;
        snapshot.resize(size_t(snapshotPitch) * (area.bottom - area.top));
        for (int row = area.top; row < area.bottom; ++row)
            std::copy_n(s.surface->Row(row + offsetY) + area.left + offsetX, snapshotPitch,
                        snapshot.data() + size_t(row - area.top) * snapshotPitch);
    }
    for (int row = area.top; row < area.bottom; ++row) {
        const uint32_t* from = snapshot.empty() ? s.surface->Row(row + offsetY) + area.left + offsetX
                                                : snapshot.data() + size_t(row - area.top) * snapshotPitch;
        uint32_t* to = d.surface->Row(row) + area.left;
        int n = area.right - area.left;
        if (rop == SRCCOPY && !toColour && !toMono) {
            std::copy_n(from, n, to);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            uint32_t p = from[i];
            if (toColour) p = p ? monoWhite : monoBlack;
            if (toMono) p = p == sourceBackground ? 0xFFFFFF : 0;
            switch (rop) {
            case SRCCOPY: to[i] = p; break;
            case SRCPAINT: to[i] |= p; break;
            case SRCAND: to[i] &= p; break;
            case SRCINVERT: to[i] ^= p; break;
            }
        }
    }
    d.Touch(area);
    return TRUE;
}
