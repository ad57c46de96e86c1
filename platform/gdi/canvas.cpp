/*
 * Resolves a DC handle into a Canvas for the length of one drawing call. CanvasScope picks the
 * surface, origin and clip, drawing code maps logical coordinates through Clip and notes changes
 * with Touch or Record, and the destructor hands the gathered dirty rectangle to the window hook.
 * That hook is one shared variable, and without it window DCs resolve to no surface.
 */
#include "platform/gdi/canvas.h"

#include <algorithm>

namespace platform::gdi {
namespace {

constinit WindowDcHook WindowDcs;

// Far outside any surface (at most 32767 pixels wide) and far from int's limits.
constexpr int64_t kCoordinateLimit = int64_t{1} << 24;

int ClampCoordinate(int64_t v) { return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)); }

}  // namespace

WindowDcHook InstallWindowDcHook(WindowDcHook hook)
{
    const WindowDcHook old = WindowDcs;
    WindowDcs = hook;
    return old;
}

bool WindowDcsHooked() { return WindowDcs.resolve != nullptr; }

PixelRect Intersect(const PixelRect& a, const PixelRect& b)
{
    PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Spans 0..10 and 20..30 give left 20 and right 10, so such inverted results become the
    // default rectangle.
    if (r.Empty()) return {};
    return r;
}

int Canvas::X(int64_t logical) const { return ClampCoordinate(logical + originX); }
int Canvas::Y(int64_t logical) const { return ClampCoordinate(logical + originY); }

PixelRect Canvas::Clip(int64_t left, int64_t top, int64_t right, int64_t bottom) const
{
    return Intersect({X(left), Y(top), X(right), Y(bottom)}, clip);
}

void Canvas::Touch(const PixelRect& r)
{
    if (r.Empty()) return;
    surface->Wrote(r.left, r.top, r.right, r.bottom);
    Record(r);
}

void Canvas::Record(const PixelRect& r)
{
    if (r.Empty()) return;
    if (dirty.Empty()) {
        dirty = r;
        return;
    }
    // Grows to the bounding box, so untouched pixels between two distant changes are reported too.
    dirty = {std::min(dirty.left, r.left), std::min(dirty.top, r.top), std::max(dirty.right, r.right),
             std::max(dirty.bottom, r.bottom)};
}

uint32_t MonoPixel(uint32_t p)
{
    // The weights sum to 100, keeping luma within 0..255: pure red gives 76 and turns black, pure
    // green 150 and turns white.
    int luma = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
    return luma >= 128 ? 0xFFFFFF : 0;
}

uint32_t Canvas::Pixel(COLORREF color) const
{
    uint32_t p = ToPixel(color & 0xFFFFFF);
    return mono ? MonoPixel(p) : p;
}

CanvasScope::CanvasScope(HDC hdc) : dc_(Find<DcObject>(hdc))
{
    if (!dc_) return;
    const DcState& s = dc_->state;
    PixelRect area;
    int deviceX = 0, deviceY = 0;   // surface position of the device origin
    if (dc_->memory) {
        BitmapObject* bitmap = Find<BitmapObject>(s.bitmap);
        if (!bitmap) return;
        canvas_.surface = &bitmap->surface;
        canvas_.mono = bitmap->bitsPixel == 1;
        area = {0, 0, bitmap->surface.width, bitmap->surface.height};
    } else {
        WindowDcTarget target;
        // The scope still tests true after this return, but its surface stays null, so callers
        // must not reach for rows unless the clip is non-empty.
        if (!WindowDcs.resolve || !WindowDcs.resolve(dc_->window, dc_->client, target) || !target.surface) return;
        canvas_.surface = target.surface;
        canvas_.surfaceOwner = target.surfaceOwner;
        deviceX = target.originX;
        deviceY = target.originY;
        area = Intersect(target.clip, {0, 0, target.surface->width, target.surface->height});
    }
    // The stored clip is in device coordinates, hence shifted by the device origin alone: clipLeft
    // 10 with deviceX 40 is surface column 50.
    if (s.clipped)
        area = Intersect(area, {s.clipLeft + deviceX, s.clipTop + deviceY, s.clipRight + deviceX,
                                s.clipBottom + deviceY});
    canvas_.clip = area;
    // With deviceX 40 and orgX 5, originX is 35 and logical 5 lands on column 40.
    canvas_.originX = deviceX - s.orgX;
    canvas_.originY = deviceY - s.orgY;
}

CanvasScope::~CanvasScope()
{
    if (canvas_.surfaceOwner && !canvas_.dirty.Empty() && WindowDcs.changed)
        WindowDcs.changed(canvas_.surfaceOwner, canvas_.dirty);
}

}  // namespace platform::gdi
