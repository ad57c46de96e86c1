// Pixel work on a canvas, in surface coordinates, always inside the canvas's clip.
// The drawing calls translate and clip; icons draw on their own canvases with these too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/canvas.h"

namespace platform::gdi {

void FillArea(Canvas& canvas, const PixelRect& area, uint32_t pixel);
void InvertArea(Canvas& canvas, const PixelRect& area);
void PutPixel(Canvas& canvas, int x, int y, uint32_t pixel);

// How a pen strokes: a colour, a width, and for one-pixel pens the dash pattern, whose
// gaps take the background colour in OPAQUE mode.
struct Stroke {
    uint32_t pixel = 0;
    int width = 1;
    int style = PS_SOLID;
    bool fillGaps = false;
    uint32_t gapPixel = 0;
};
Stroke StrokeOf(const Canvas& canvas, const DcState& state);   // hollow pens give style PS_NULL

// A line from (x0, y0) towards (x1, y1); the end point itself only when includeEnd.
void StrokeLine(Canvas& canvas, const Stroke& stroke, int x0, int y0, int x1, int y1, bool includeEnd);

// Shapes in surface coordinates, right and bottom exclusive; nullptr fill leaves the
// inside alone, a PS_NULL stroke the outline.
void DrawEllipse(Canvas& canvas, int left, int top, int right, int bottom, const Stroke& stroke,
                 const uint32_t* fill);

struct PointD {
    double x, y;
};
// Fills by the alternate (even-odd) rule, then outlines the closed path.
void DrawPolygon(Canvas& canvas, const std::vector<PointD>& points, const Stroke& stroke, const uint32_t* fill);

// Blends an 8-bit coverage mask in the given colour, clipped to the canvas and to limit.
void BlendMask(Canvas& canvas, int x, int y, int width, int height, const uint8_t* coverage, int pitch,
               uint32_t pixel, const PixelRect& limit);

}  // namespace platform::gdi
