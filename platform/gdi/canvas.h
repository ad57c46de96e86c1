// Where one drawing operation lands: a DC resolved, for the length of one call, to a
// surface, an origin and a clip rectangle in that surface's coordinates. Window DCs are
// resolved afresh at every call, so moves and destruction of windows are respected.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/window_dc_hook.h"

namespace platform::gdi {

PixelRect Intersect(const PixelRect& a, const PixelRect& b);

struct Canvas {
    Surface* surface = nullptr;   // nullptr: nothing to draw on (a hidden window, the screen)
    int originX = 0, originY = 0; // surface position of the logical point (0, 0)
    PixelRect clip;               // empty when there is nothing to draw on
    bool mono = false;            // a monochrome bitmap: every pixel black or white
    HWND surfaceOwner = 0;        // a window's surface: changes are reported to it
    PixelRect dirty;              // what the call changed

    // Logical coordinates to surface coordinates, clamped far outside any surface so
    // that huge values cannot overflow later arithmetic.
    int X(int64_t logical) const;
    int Y(int64_t logical) const;
    // A logical rectangle (right and bottom exclusive) clipped to the canvas.
    PixelRect Clip(int64_t left, int64_t top, int64_t right, int64_t bottom) const;

    // What a call changed, in a way that the surface's notes do not describe.
    void Touch(const PixelRect& r);
    // What a call changed that tells the surface itself what it did (a fill, a straight copy).
    void Record(const PixelRect& r);
    // The colour as this surface stores it (0x00RRGGBB, monochrome when the surface is).
    uint32_t Pixel(COLORREF color) const;
};

// 0x00BBGGRR to 0x00RRGGBB and back.
inline uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ToColor(uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }
// What a monochrome surface keeps of a colour: white for light colours, black otherwise.
uint32_t MonoPixel(uint32_t pixel);

// Whether the window system has installed its hook: window DCs are made only then.
bool WindowDcsHooked();

// Opens the canvas of a DC for one call and, on leaving, reports what changed on a
// window's surface.
class CanvasScope {
public:
    explicit CanvasScope(HDC hdc);
    ~CanvasScope();
    CanvasScope(const CanvasScope&) = delete;
    CanvasScope& operator=(const CanvasScope&) = delete;

    explicit operator bool() const { return dc_ != nullptr; }   // false for a bad DC
    DcObject& Dc() { return *dc_; }
    DcState& State() { return dc_->state; }
    Canvas& Target() { return canvas_; }

private:
    DcObject* dc_ = nullptr;
    Canvas canvas_;
};

}  // namespace platform::gdi
