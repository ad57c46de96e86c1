/*
 * Builds frames, bevels, outlines and arrows from filled rectangles, with FillSolid as the one
 * routine that paints. Right and bottom edges are exclusive throughout, so a one-pixel line is a
 * rectangle one wide or high. The ring-drawing loops stop when the rectangle becomes too small, so
 * a large thickness cannot turn it inside out.
 */
#include "platform/user/controls/face.h"

#include <algorithm>

#include "platform/user/controls/control_common.h"

namespace platform::controls {

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    // Empty or reversed rectangles are dropped here, so callers need not check lines that shrink
    // to nothing in tiny controls.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    SolidBrush brush(color);
    FillRect(dc, &rect, brush);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int thickness)
{
    RECT r = rect;
    // Draws one closed ring per pixel of thickness, moving inwards, so the frame stays within
    // rect.
    for (int i = 0; i < thickness && r.right > r.left && r.bottom > r.top; ++i) {
        FillSolid(dc, MakeRect(r.left, r.top, r.right, r.top + 1), color);
        FillSolid(dc, MakeRect(r.left, r.bottom - 1, r.right, r.bottom), color);
        FillSolid(dc, MakeRect(r.left, r.top, r.left + 1, r.bottom), color);
        FillSolid(dc, MakeRect(r.right - 1, r.top, r.right, r.bottom), color);
        InflateRect(&r, -1, -1);
    }
}

void DrawFace(HDC dc, const RECT& rect, bool sunken, int shadowWidth)
{
    // The face goes down first, since the bevel lines are painted over its edge.
    FillSolid(dc, rect, GetSysColor(COLOR_BTNFACE));
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (sunken) {
        FillSolid(dc, MakeRect(rect.left, rect.top, rect.right, rect.top + 1), shadow);
        FillSolid(dc, MakeRect(rect.left, rect.top, rect.left + 1, rect.bottom), shadow);
        return;
    }
    // The highlight stops one pixel short at the right and at the bottom, leaving those two
    // corners to the shadow.
    FillSolid(dc, MakeRect(rect.left, rect.top, rect.right - 1, rect.top + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    FillSolid(dc, MakeRect(rect.left, rect.top, rect.left + 1, rect.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT r = rect;
    // Later shadow lines start one pixel further in, which gives a diagonal join with the
    // highlight. In a 10 by 10 face with shadowWidth 2, the bottom row 9 runs from x 0 to 9, then
    // row 8 from x 1 to 8.
    for (int i = 0; i < shadowWidth && r.right - r.left > 1 && r.bottom - r.top > 1; ++i) {
        FillSolid(dc, MakeRect(r.left + i, r.bottom - 1, r.right, r.bottom), shadow);
        FillSolid(dc, MakeRect(r.right - 1, r.top + i, r.right, r.bottom), shadow);
        r.right--;
        r.bottom--;
    }
}

RECT DrawButtonOutline(HDC dc, const RECT& rect, int thickness)
{
    RECT r = rect;
    // A rectangle of 20 by 10 at the origin with thickness 2 returns left 2, top 2, right 18,
    // bottom 8. The loop ends early once a side is 2 pixels or less, so the returned rectangle is
    // not reversed by the outline.
    for (int i = 0; i < thickness && r.right - r.left > 2 && r.bottom - r.top > 2; ++i) {
        // The outer ring leaves its corner pixels open; inner rings are closed.
        int inset = i == 0 ? 1 : 0;
        FillSolid(dc, MakeRect(r.left + inset, r.top, r.right - inset, r.top + 1), kBlack);
        FillSolid(dc, MakeRect(r.left + inset, r.bottom - 1, r.right - inset, r.bottom), kBlack);
        FillSolid(dc, MakeRect(r.left, r.top + inset, r.left + 1, r.bottom - inset), kBlack);
        FillSolid(dc, MakeRect(r.right - 1, r.top + inset, r.right, r.bottom - inset), kBlack);
        InflateRect(&r, -1, -1);
    }
    return r;
}

void DrawArrow(HDC dc, const RECT& box, ArrowDirection direction, COLORREF color)
{
    int w = box.right - box.left, h = box.bottom - box.top;
    // The tip is one pixel wide and each row behind it two pixels wider, so the base runs
    // across about two thirds of the box.
    int depth = std::max(1, std::min(w, h) / 3);
    int cx = box.left + w / 2, cy = box.top + h / 2;
    for (int row = 0; row < depth; ++row) {
        // Runs from the tip to the base and centres the triangle's depth on the box. In a 16 by 16
        // box depth is 5 and the offsets go from -2 to 2: an Up arrow has its one-pixel tip at y 6
        // and its base, 9 pixels wide, at y 10. Right and Down subtract the offset, which mirrors
        // the shape.
        int tipOffset = row - depth / 2;
        switch (direction) {
        case ArrowDirection::Left:
            FillSolid(dc, MakeRect(cx + tipOffset, cy - row, cx + tipOffset + 1, cy + row + 1), color);
            break;
        case ArrowDirection::Right:
            FillSolid(dc, MakeRect(cx - tipOffset, cy - row, cx - tipOffset + 1, cy + row + 1), color);
            break;
        case ArrowDirection::Up:
            FillSolid(dc, MakeRect(cx - row, cy + tipOffset, cx + row + 1, cy + tipOffset + 1), color);
            break;
        case ArrowDirection::Down:
            FillSolid(dc, MakeRect(cx - row, cy - tipOffset, cx + row + 1, cy - tipOffset + 1), color);
            break;
        }
    }
}

}  // namespace platform::controls
