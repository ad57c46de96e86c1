// The three-dimensional look that push buttons, scroll-bar arrows and thumbs share:
// grey face, white highlight at the top and left, dark-grey shadow at the bottom and right.
#pragma once

#include <windows.h>

namespace platform::controls {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightShaft = RGB(224, 224, 224);   // the platform's scroll-bar shaft

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int thickness = 1);

// Fills rect with the face colour and draws the bevel inside it: raised with the
// highlight and a shadow of shadowWidth pixels, or sunken with a one-pixel shadow line.
void DrawFace(HDC dc, const RECT& rect, bool sunken, int shadowWidth);

// A push button's black outline, corners left open as on the platform; the default
// button's outline is two pixels thick. Returns the rectangle inside the outline.
RECT DrawButtonOutline(HDC dc, const RECT& rect, int thickness);

enum class ArrowDirection { Left, Right, Up, Down };
// A solid triangle centred in box.
void DrawArrow(HDC dc, const RECT& box, ArrowDirection direction, COLORREF color);

}  // namespace platform::controls
