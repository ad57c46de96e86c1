/*
 * Checks a static control by its drawn pixels: where text, icons and shapes put colour, and how
 * that changes with style and state. The helpers reduce a client area to its inked columns or its
 * darkest channel, so the text tests need no stored reference image. Sizes, handles and dialog
 * codes are checked through ordinary window calls.
 */
#include <algorithm>

#include "control_fixture.h"

namespace controls_test {
namespace {

class StaticTest : public ControlTest {
protected:
    // Counts anything but pure white, so the pale edge pixels of smoothed text are ink as well. It
    // is static so that it can be passed to std::any_of as a plain function.
    static bool Ink(uint32_t p) { return p != 0xFFFFFFu; }
    // The first and last column with ink, of a control's client area.
    std::pair<int, int> InkColumns(HWND s)
    {
        RECT client;
        GetClientRect(s, &client);
        std::vector<uint32_t> pixels = ClientPixels(s);
        // Without any ink the result is {width, -1}, with first beyond last.
        int first = client.right, last = -1;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                if (Ink(pixels[static_cast<size_t>(y) * client.right + x])) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
    // The darkest channel value of any pixel.
    int Darkest(HWND s)
    {
        int darkest = 255;
        for (uint32_t p : ClientPixels(s))
            darkest = std::min({darkest, int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)});
        return darkest;
    }
};

TEST_F(StaticTest, TextSitsWhereItsAlignmentSays)
{
    HWND left = Create("STATIC", "Hi", SS_LEFT, 10, 10, 120, 16, 1);
    HWND centre = Create("STATIC", "Hi", SS_CENTER, 10, 30, 120, 16, 2);
    HWND right = Create("STATIC", "Hi", SS_RIGHT, 10, 50, 120, 16, 3);
    auto [l0, l1] = InkColumns(left);
    auto [c0, c1] = InkColumns(centre);
    auto [r0, r1] = InkColumns(right);
    EXPECT_LT(l0, 4);
    EXPECT_LT(l1, 40);
    EXPECT_GT(r0, 80);
    EXPECT_GT(r1, 115);
    // The middle of the ink should lie near 120 / 2 = 60; the margin of 4 allows for uneven side
    // bearings of the letters.
    EXPECT_NEAR((c0 + c1) / 2, 60, 4);
    EXPECT_EQ(SendMessage(left, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, DoubledAmpersandShowsOneUnlessPrefixesAreOff)
{
    HWND doubled = Create("STATIC", "A&&B", SS_LEFT, 10, 10, 80, 16, 1);
    HWND single = Create("STATIC", "A&B", SS_LEFT | SS_NOPREFIX, 10, 30, 80, 16, 2);
    HWND raw = Create("STATIC", "A&&B", SS_LEFT | SS_NOPREFIX, 10, 50, 80, 16, 3);
    // The buffers are relative to each control and all three have the same size, so they compare
    // directly although the controls lie at different heights.
    EXPECT_EQ(ClientPixels(doubled), ClientPixels(single));
    EXPECT_NE(ClientPixels(raw), ClientPixels(single));
}

TEST_F(StaticTest, DisabledTextIsGrey)
{
    HWND s = Create("STATIC", "Smooth", SS_LEFT, 10, 10, 80, 16, 1);
    EXPECT_LT(Darkest(s), 0x40);
    EnableWindow(s, FALSE);
    EXPECT_GE(Darkest(s), 0x70);
    // An entirely white control would give 0xFF, so this shows that the text is still drawn.
    EXPECT_LT(Darkest(s), 0xFF);
}

TEST_F(StaticTest, IconStaticTakesTheIconsSizeAndHandsBackTheOldIcon)
{
    // Created with no size at all, so the 32 by 32 below can only come from the icon.
    HWND s = Create("STATIC", "", SS_ICON, 10, 10, 0, 0, 108);
    HICON hand = LoadIcon(0, IDI_HAND), exclamation = LoadIcon(0, IDI_EXCLAMATION);
    EXPECT_EQ(SendMessage(s, STM_SETICON, hand, 0), 0);
    RECT r;
    GetWindowRect(s, &r);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 32);
    std::vector<uint32_t> pixels = ClientPixels(s);
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), Ink));
    EXPECT_EQ(SendMessage(s, STM_SETICON, exclamation, 0), hand);
    EXPECT_EQ(SendMessage(s, STM_GETICON, 0, 0), exclamation);
    EXPECT_NE(ClientPixels(s), pixels);
}

TEST_F(StaticTest, RectanglesAreFilledAndFramesOnlyOutlined)
{
    struct ShapeCase {
        DWORD style;
        uint32_t edge, inside;
    };
    const ShapeCase cases[] = {
        {SS_BLACKRECT, 0x000000u, 0x000000u},
        {SS_GRAYRECT, 0x808080u, 0x808080u},
        {SS_BLACKFRAME, 0x000000u, 0xFFFFFFu},
        {SS_GRAYFRAME, 0x808080u, 0xFFFFFFu},
    };
    for (const ShapeCase& c : cases) {
        HWND s = Create("STATIC", "", c.style, 10, 10, 20, 20, 1);
        // In a 20 by 20 control, (0, 10) lies on the left edge and (10, 10) in the middle, away
        // from any outline.
        EXPECT_EQ(Pixel(s, 0, 10), c.edge) << c.style;
        EXPECT_EQ(Pixel(s, 10, 10), c.inside) << c.style;
        DestroyWindow(s);
    }
}

}  // namespace
}  // namespace controls_test
