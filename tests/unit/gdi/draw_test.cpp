// Drawing: exact pixels on tiny bitmaps, raster operations and clipping.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>

#include "tests/unit/gdi/memory_canvas.h"

namespace {

// These tests draw on small in-memory bitmaps and read the result back, mostly as text maps in
// which one chosen colour shows as '#'. A new canvas starts black, so red ink stands out without a
// first fill; tests that loop over cases refill the canvas so that one case cannot pass on the
// pixels of another. Pens and brushes are selected into the canvas DC, used, swapped back for what
// they replaced and then deleted, in that order, because an object should be out of a DC before it
// is deleted.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);

}  // namespace

TEST(Drawing, FillRectCoversLeftTopUpToButNotIncludingRightBottom)
{
    // The canvas is one pixel larger than the rectangle on each side, so paint spilling over any
    // edge would show in the map.
    MemoryCanvas canvas(4, 4);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{1, 1, 3, 3};
    EXPECT_EQ(FillRect(canvas.dc, &r, red), 1);
    // Left 1 and right 3 give columns 1 and 2, and the rows follow the same rule: a width of 3 - 1
    // = 2 pixels.
    EXPECT_EQ(canvas.Map(kRed), "....\n"
                                ".##.\n"
                                ".##.\n"
                                "....\n");
    // A system colour index plus one serves as a brush, as on the platform.
    RECT all{0, 0, 4, 4};
    // The plus one keeps colour index 0 from looking like a null brush handle.
    FillRect(canvas.dc, &all, (HBRUSH)(COLOR_BTNFACE + 1));
    // The red fill ended at column and row 2, so this corner was still black and its grey can come
    // only from the second fill.
    EXPECT_EQ(canvas.At(3, 3), RGB(192, 192, 192));
    DeleteObject(red);
}

TEST(Drawing, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    // Pen and brush are small selectors, not handles: the loop turns pen into the red or the null
    // pen, and uses brush as an index into its array.
    struct RectangleCase {
        int pen;
        int brush;
        const char* map;   // '#' red pen or fill where asked
    };
    MemoryCanvas canvas(5, 5);
    HPEN redPen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH redBrush = CreateSolidBrush(kRed);
    // pen: 0 red, 1 none; brush: 0 red, 1 hollow, 2 white
    const RectangleCase cases[] = {
        {0, 1, "#####\n#...#\n#...#\n#####\n.....\n"},
        {0, 2, "#####\n#...#\n#...#\n#####\n.....\n"},
        // Without a pen the platform fills one pixel less at the right and the bottom.
        {1, 0, "####.\n####.\n####.\n.....\n.....\n"},
        {1, 1, ".....\n.....\n.....\n.....\n.....\n"},
    };
    for (const RectangleCase& c : cases) {
        canvas.Fill(kBlack);
        HGDIOBJ oldPen = SelectObject(canvas.dc, c.pen == 0 ? redPen : GetStockObject(NULL_PEN));
        // The order here must match the brush numbers in the cases, as c.brush indexes this array
        // directly.
        HGDIOBJ brushes[] = {redBrush, GetStockObject(NULL_BRUSH), GetStockObject(WHITE_BRUSH)};
        HGDIOBJ oldBrush = SelectObject(canvas.dc, brushes[c.brush]);
        // The box is one row shorter than the canvas. With a pen its border lies on column 4 and
        // row 3, just inside right 5 and bottom 4, and row 4 stays empty.
        EXPECT_TRUE(Rectangle(canvas.dc, 0, 0, 5, 4));
        EXPECT_EQ(canvas.Map(kRed), c.map) << "pen " << c.pen << " brush " << c.brush;
        // The map shows red alone, so a white and a hollow interior look the same in it; this
        // pixel tells them apart.
        if (c.brush == 2) {
            EXPECT_EQ(canvas.At(2, 2), kWhite);
        }
        // Both are put back in each round, so the red pen and brush are free when they are deleted
        // after the loop.
        SelectObject(canvas.dc, oldPen);
        SelectObject(canvas.dc, oldBrush);
    }
    DeleteObject(redPen);
    DeleteObject(redBrush);
}

TEST(Drawing, LinesStopBeforeTheirEndPointAndFollowThePenStyle)
{
    MemoryCanvas canvas(8, 3);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(canvas.dc, red);
    MoveTo(canvas.dc, 0, 0);
    EXPECT_TRUE(LineTo(canvas.dc, 4, 0));
    // MoveTo returns the previous position with x in the low word and y in the high word. The line
    // painted columns 0 to 3 but left the position at its unpainted end, x = 4.
    EXPECT_EQ(MoveTo(canvas.dc, 0, 2), MAKELONG(4, 0));   // LineTo moved the position
    HPEN dotted = CreatePen(PS_DOT, 1, kRed);
    SelectObject(canvas.dc, dotted);
    // Transparent mode leaves the gaps as they were, so they stay black in the map below.
    SetBkMode(canvas.dc, TRANSPARENT);
    LineTo(canvas.dc, 8, 2);
    // The dotted pen paints three pixels and skips three from the start of the line: columns 0 to
    // 2 are on, 3 to 5 off, and 6 and 7 on again.
    EXPECT_EQ(canvas.Map(kRed), "####....\n"
                                "........\n"
                                "###...##\n");
    // In OPAQUE mode the gaps of a dotted pen take the background colour.
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    // Row 1 has not been drawn on yet, so a blue pixel there must come from this line.
    MoveTo(canvas.dc, 0, 1);
    LineTo(canvas.dc, 8, 1);
    // Column 4 lies in the first gap, columns 3 to 5.
    EXPECT_EQ(canvas.At(4, 1), RGB(0, 0, 255));
    // Selecting the dotted pen already released the red one; this releases the dotted pen, so both
    // can be deleted.
    SelectObject(canvas.dc, old);
    DeleteObject(red);
    DeleteObject(dotted);

    // A wide pen sweeps a square of its width centred on each point of the line.
    MemoryCanvas wide(7, 6);
    HPEN thick = CreatePen(PS_SOLID, 3, kRed);
    old = SelectObject(wide.dc, thick);
    MoveTo(wide.dc, 1, 2);
    LineTo(wide.dc, 5, 2);
    // The line's own points are columns 1 to 4 on row 2, the end at 5 being left out. One more
    // pixel on every side gives columns 0 to 5 and rows 1 to 3.
    EXPECT_EQ(wide.Map(kRed), ".......\n"
                              "######.\n"
                              "######.\n"
                              "######.\n"
                              ".......\n"
                              ".......\n");
    SelectObject(wide.dc, old);
    DeleteObject(thick);
}

TEST(Drawing, FocusRectangleIsDottedAndDrawingItTwiceRemovesIt)
{
    MemoryCanvas canvas(5, 4);
    // The focus rectangle inverts pixels, so on white its dots come out black and can be mapped.
    canvas.Fill(kWhite);
    RECT r{0, 0, 5, 4};
    DrawFocusRect(canvas.dc, &r);
    // Border pixels are inverted where x + y is even: (0,0), (2,0) and (4,0) on top, none at the
    // sides of row 1 since 0 + 1 and 4 + 1 are odd, and (1,3) and (3,3) at the bottom.
    EXPECT_EQ(canvas.Map(kBlack), "#.#.#\n"
                                  ".....\n"
                                  "#...#\n"
                                  ".#.#.\n");
    DrawFocusRect(canvas.dc, &r);
    // Inverting the same dots again restores white, which is how a focus mark can be removed
    // without repainting what is under it.
    EXPECT_EQ(canvas.Map(kWhite), "#####\n#####\n#####\n#####\n");
    RECT inner{1, 1, 3, 3};
    InvertRect(canvas.dc, &inner);
    EXPECT_EQ(canvas.Map(kBlack), ".....\n.##..\n.##..\n.....\n");
}

TEST(Drawing, EllipseAndPolygonStayInsideTheirBounds)
{
    MemoryCanvas canvas(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    // Without a pen the ink comes from the brush alone, so the bounds measured below are those of
    // the fill.
    HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Ellipse(canvas.dc, 2, 4, 12, 10);
    // Ink returns right and bottom one past the last painted pixel, so they compare directly with
    // the box: painted columns 2 to 11 and rows 4 to 9.
    RECT ink = canvas.Ink(kBlack);
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.top, 4);
    EXPECT_EQ(ink.right, 12);
    EXPECT_EQ(ink.bottom, 10);
    EXPECT_EQ(canvas.At(2, 4), kBlack);   // the corners of the box stay outside
    EXPECT_EQ(canvas.At(7, 7), kRed);

    canvas.Fill(kBlack);
    // The slanted side runs along x + y = 10. Point (1,1) sums to 2 and is inside; (8,8) sums to
    // 16 and is outside, though still within the bounding box.
    const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    EXPECT_TRUE(Polygon(canvas.dc, triangle, 3));
    EXPECT_EQ(canvas.At(1, 1), kRed);
    EXPECT_EQ(canvas.At(8, 8), kBlack);
    // One point encloses no area, and the call reports failure.
    EXPECT_FALSE(Polygon(canvas.dc, triangle, 1));
    SelectObject(canvas.dc, oldBrush);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(red);
}

TEST(Drawing, BitBltCombinesSourceAndDestinationByItsRasterOperation)
{
    struct RopCase {
        DWORD rop;
        COLORREF expected;
    };
    // The bits are mixed so that no two operations agree. In red, green, blue order OR gives 3F FC
    // FF, AND gives 0C 30 33, XOR gives 33 CC CC and the inverted destination is C3 C3 00.
    const COLORREF source = RGB(0x0F, 0xF0, 0x33), destination = RGB(0x3C, 0x3C, 0xFF);
    const RopCase cases[] = {
        {SRCCOPY, source},
        {SRCPAINT, source | destination},
        {SRCAND, source & destination},
        {SRCINVERT, source ^ destination},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
        {DSTINVERT, destination ^ 0xFFFFFF},
        {PATCOPY, kRed},
    };
    MemoryCanvas from(1, 1), to(1, 1);
    from.Fill(source);
    HBRUSH red = CreateSolidBrush(kRed);
    // PATCOPY ignores the source and paints the brush selected in the destination DC, so red has
    // to be selected there.
    HGDIOBJ old = SelectObject(to.dc, red);
    for (auto [rop, expected] : cases) {
        // The last blit replaced the pixel, and the operations that read the destination need its
        // starting value again.
        to.Fill(destination);
        EXPECT_TRUE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, rop)) << std::hex << rop;
        EXPECT_EQ(to.At(0, 0), expected) << std::hex << rop;
    }
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, 0x00330008));   // NOTSRCCOPY is not offered
    SelectObject(to.dc, old);
    DeleteObject(red);
}

TEST(Drawing, BitBltCopiesOnlyWhatTheSourceHasAndHandlesOverlap)
{
    MemoryCanvas from(2, 2), to(4, 4);
    from.Fill(kRed);
    to.Fill(kWhite);
    // Half of the source rectangle lies outside the source bitmap.
    EXPECT_TRUE(BitBlt(to.dc, 1, 1, 3, 3, from.dc, -1, 0, SRCCOPY));
    // Source columns -1, 0 and 1 go to columns 1, 2 and 3, and source rows 0, 1 and 2 to rows 1, 2
    // and 3. The bitmap has just columns and rows 0 and 1, so red lands on columns 2 and 3 of rows
    // 1 and 2.
    EXPECT_EQ(to.Map(kRed), "....\n"
                            "..##\n"
                            "..##\n"
                            "....\n");

    // Within one bitmap, an overlapping copy reads the area as it was.
    MemoryCanvas strip(4, 1);
    for (int x = 0; x < 4; ++x) SetPixel(strip.dc, x, 0, RGB(x, 0, 0));
    // The strip holds 0, 1, 2, 3 and moves right by one. Copying from left to right in place would
    // spread the first 0 over all the rest instead of giving 0, 1, 2.
    BitBlt(strip.dc, 1, 0, 3, 1, strip.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(strip.At(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(strip.At(2, 0), RGB(1, 0, 0));
    EXPECT_EQ(strip.At(3, 0), RGB(2, 0, 0));
}

TEST(Drawing, MonochromeAndColourMeetThroughTheDcColours)
{
    MemoryCanvas mono(2, 1, 1), colour(2, 1);
    SetPixel(mono.dc, 0, 0, kWhite);
    // Into colour: white becomes the background colour, black the text colour.
    SetBkColor(colour.dc, RGB(0, 0, 255));
    SetTextColor(colour.dc, RGB(0, 255, 0));
    // Both colours are taken from the destination DC here. Mono pixel 0 was set white and pixel 1
    // is still black from creation, so they become blue and green.
    BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(colour.At(1, 0), RGB(0, 255, 0));
    // Into monochrome: the source's background colour becomes white, all else black.
    SetBkColor(colour.dc, RGB(0, 255, 0));
    // In this direction the background colour of the source DC decides. It is now green, which
    // matches pixel 1 and not the blue pixel 0.
    BitBlt(mono.dc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.At(0, 0), kBlack);
    EXPECT_EQ(mono.At(1, 0), kWhite);
    // Drawing on monochrome keeps only black and white.
    EXPECT_EQ(SetPixel(mono.dc, 0, 0, RGB(200, 200, 200)), kWhite);
    // SetPixel returns the colour really stored, so the result shows which way the grey was
    // rounded.
    EXPECT_EQ(SetPixel(mono.dc, 1, 0, RGB(100, 100, 100)), kBlack);
}

TEST(Drawing, CoordinatesFarOutsideTheSurfaceAreClippedWithoutHarm)
{
    MemoryCanvas canvas(6, 6);
    HBRUSH red = CreateSolidBrush(kRed);
    HPEN redPen = CreatePen(PS_SOLID, 3, kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    HGDIOBJ oldPen = SelectObject(canvas.dc, redPen);
    // A call with extreme coordinates and the pixels that judge it. The lambdas capture nothing,
    // which lets them convert to plain function pointers.
    struct FarCall {
        const char* what;
        void (*draw)(HDC);
        POINT red;     // a pixel that must be painted; x -1 when nothing may be
        POINT white;   // a pixel that must stay untouched
    };
    // The distance from INT_MIN to INT_MAX does not fit in an int, so clipping has to cope with
    // sizes as well as positions. The PatBlt case starts at INT_MIN with width INT_MAX, so its
    // right edge is -1 and it ends left of the surface.
    const FarCall calls[] = {
        {"Rectangle", [](HDC dc) { Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, {0, 0}, {-1, -1}},
        {"Ellipse", [](HDC dc) { Ellipse(dc, -100000000, -100000000, 100000000, 100000000); }, {3, 3}, {-1, -1}},
        {"LineTo", [](HDC dc) {
             MoveTo(dc, INT_MIN, INT_MIN);
             // The line runs along x = y through (3,3). Pixel (5,0) is too far from it for a pen
             // three pixels wide.
             LineTo(dc, INT_MAX, INT_MAX);
         }, {3, 3}, {5, 0}},
        {"Polygon", [](HDC dc) {
             // These corners span the 16-bit range and enclose the half where x is at least y, so
             // (5,0) is inside. Pixel (0,5) is outside and beyond the reach of the pen's outline.
             const POINT p[] = {{-32768, -32768}, {32767, -32768}, {32767, 32767}};
             Polygon(dc, p, 3);
         }, {5, 0}, {0, 5}},
        {"PatBlt", [](HDC dc) { PatBlt(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, PATCOPY); }, {-1, -1}, {0, 0}},
        {"SetPixel", [](HDC dc) { SetPixel(dc, -5, INT_MAX, RGB(255, 0, 0)); }, {-1, -1}, {0, 0}},
        {"TextOut", [](HDC dc) { TextOut(dc, INT_MAX - 3, INT_MIN + 3, "far away", -1); }, {-1, -1}, {0, 0}},
        {"DrawText", [](HDC dc) {
             RECT r{-32768, -32768, 32767, 32767};
             // Centring brings the text near column 0, but it starts at the top of the rectangle,
             // row -32768, and so stays far above the surface.
             DrawText(dc, "far away", -1, &r, DT_WORDBREAK | DT_CENTER);
         }, {-1, -1}, {0, 0}},
        {"BitBlt", [](HDC dc) { BitBlt(dc, INT_MIN, 0, INT_MAX, INT_MAX, dc, INT_MAX, INT_MIN, SRCCOPY); }, {-1, -1},
         {0, 0}},
    };
    RECT huge{-32768, -32768, 32767, 32767};
    canvas.Fill(kWhite);
    FillRect(canvas.dc, &huge, red);
    // Ink with red as background looks for pixels that are not red and returns an empty rectangle
    // when there are none, so a right edge of 0 means the whole surface was painted.
    EXPECT_EQ(canvas.Ink(kRed).right, 0) << "FillRect left a pixel unpainted";
    for (const FarCall& call : calls) {
        canvas.Fill(kWhite);
        call.draw(canvas.dc);
        if (call.red.x >= 0) {
            EXPECT_EQ(canvas.At(call.red.x, call.red.y), kRed) << call.what;
        } else {
            // The same trick with white: a right edge of 0 means not one pixel changed.
            EXPECT_EQ(canvas.Ink(kWhite).right, 0) << call.what << " drew on the surface";
        }
        if (call.white.x >= 0) {
            EXPECT_EQ(canvas.At(call.white.x, call.white.y), kWhite) << call.what;
        }
    }
    // Reading outside the surface gives the invalid colour value, which no real pixel can have.
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), 0xFFFFFFFF);
    SelectObject(canvas.dc, oldBrush);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(red);
    DeleteObject(redPen);
}

TEST(Drawing, ClipRectangleAndWindowOriginMoveAndLimitDrawing)
{
    MemoryCanvas canvas(4, 4);
    HBRUSH red = CreateSolidBrush(kRed);
    const COLORREF blue = RGB(0, 0, 255);
    int saved = SaveDC(canvas.dc);
    // Columns 1 and 2 stay open over the full height, so the red fill below reaches only those
    // two.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 1, 0, 3, 4), SIMPLEREGION);
    RECT all{0, 0, 4, 4};
    FillRect(canvas.dc, &all, red);
    // The clip stays where it is on the device; the origin moves what is drawn after it.
    SetWindowOrg(canvas.dc, -1, -1);
    // With the origin at (-1,-1), logical (0,0) falls on device (1,1), inside the clip.
    EXPECT_EQ(SetPixel(canvas.dc, 0, 0, blue), blue);
    EXPECT_EQ(SetPixel(canvas.dc, 2, 0, blue), 0xFFFFFFFF);   // device (3, 1): clipped away
    // This rectangle also goes through the origin and becomes device 11 to 21, which shares
    // nothing with columns 1 and 2.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 10, 10, 20, 20), NULLREGION);
    // With an empty clip the black fill must leave no trace, or it would erase red pixels from the
    // map below.
    FillRect(canvas.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // The restore has to come before the reading: GetPixel obeys the clip and the origin too, so
    // under the empty clip the map could not see the pixels.
    RestoreDC(canvas.dc, saved);

    // The gap at (1,1) is the blue pixel, which the map shows as not red.
    EXPECT_EQ(canvas.Map(kRed), ".##.\n"
                                "..#.\n"
                                ".##.\n"
                                ".##.\n");
    EXPECT_EQ(canvas.At(1, 1), blue);
    DeleteObject(red);
}
