// The pixel work under text and fills: every coverage value blends exactly as the per-channel
// rounding rule says, wherever it falls in a row, and a fill reports only the pixels it changed.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gdi/raster.h"

using namespace platform::gdi;

namespace {

// (c * a + d * (255 - a) + 127) / 255 in each channel.
uint32_t ReferenceBlend(uint32_t c, uint32_t d, uint32_t a)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        uint32_t cc = (c >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((cc * a + dc * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

Canvas CanvasOver(platform::Surface& surface)
{
    Canvas canvas;
    canvas.surface = &surface;
    canvas.clip = {0, 0, surface.width, surface.height};
    return canvas;
}

}  // namespace

TEST(Raster, EveryCoverageBlendsByTheRoundingRuleInVectorsAndInTheRowsTail)
{
    // Rows of 259 pixels: vectors of four, then a tail of three; each row starts at another
    // offset, so every coverage value meets both paths.
    constexpr int width = 259;
    const uint32_t texts[] = {0xFFFFFF, 0x00FF00, 0x123456, 0xFEDCBA};
    const uint32_t grounds[] = {0x000000, 0xFFFFFF, 0x80FF01, 0x0A0B0C};
    for (uint32_t text : texts)
        for (uint32_t ground : grounds)
            for (int shift = 0; shift < 4; ++shift) {
                platform::Surface surface(width, 1);
                std::ranges::fill(surface.Pixels(), ground);
                surface.Wrote(0, 0, width, 1);
                std::vector<uint8_t> coverage(width);
                for (int x = 0; x < width; ++x) coverage[x] = static_cast<uint8_t>((x + shift) % 256);
                Canvas canvas = CanvasOver(surface);
                BlendMask(canvas, 0, 0, width, 1, coverage.data(), width, text, canvas.clip);
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(surface.Pixels()[x], ReferenceBlend(text, ground, coverage[x]))
                        << std::hex << "text " << text << " on " << ground << ", coverage " << std::dec
                        << int(coverage[x]) << " at " << x;
            }
}

TEST(Raster, AFillReportsOnlyThePixelsItChanged)
{
    platform::Surface surface(40, 6);
    surface.Row(2)[5] = 0xFF0000;
    surface.Row(4)[33] = 0x00FF00;
    surface.Wrote(0, 0, surface.width, surface.height);
    Canvas canvas = CanvasOver(surface);
    FillArea(canvas, canvas.clip, 0);
    EXPECT_EQ(canvas.dirty.left, 5);
    EXPECT_EQ(canvas.dirty.top, 2);
    EXPECT_EQ(canvas.dirty.right, 34);
    EXPECT_EQ(canvas.dirty.bottom, 5);
    for (uint32_t pixel : surface.Pixels()) ASSERT_EQ(pixel, 0u);

    Canvas again = CanvasOver(surface);
    FillArea(again, again.clip, 0);
    EXPECT_TRUE(again.dirty.Empty()) << "black on black changes nothing";

    FillArea(again, {3, 1, 37, 3}, 0x0000FF);
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            ASSERT_EQ(surface.Row(y)[x], x >= 3 && x < 37 && y >= 1 && y < 3 ? 0x0000FFu : 0u) << x << "," << y;
    EXPECT_EQ(again.dirty.left, 3);
    EXPECT_EQ(again.dirty.right, 37);
}

TEST(Raster, AFillUnderASurfacesNotesStillReachesEveryPixelThatDiffers)
{
    // Drawn after the surface was noted all black: a copy, a fill of another colour, a fill of
    // black over the copy; each leaves pixels that a black fill of the whole must reach.
    struct Case {
        const char* what;
        void (*draw)(platform::Surface&);
        PixelRect lit;
    };
    const Case cases[] = {
        {"a copy", [](platform::Surface& s) {
             platform::Surface red(10, 2);
             std::ranges::fill(red.Pixels(), 0xFF0000);
             red.Wrote(0, 0, 10, 2);
             s.CopyFrom(red, 10, 1, 20, 3, 0, 0);
         }, {10, 1, 20, 3}},
        {"a fill of red", [](platform::Surface& s) {
             for (int x = 0; x < 5; ++x) s.Row(4)[x] = 0xFF0000;
             s.Filled(0, 4, 5, 5, 0xFF0000);
         }, {0, 4, 5, 5}},
        {"a copy half under a black fill", [](platform::Surface& s) {
             platform::Surface green(6, 2);
             std::fill_n(green.Row(0), 6, 0x00FF00);
             green.Wrote(0, 0, 6, 1);
             s.CopyFrom(green, 30, 0, 36, 2, 0, 0);
             for (int x = 33; x < 36; ++x) s.Row(0)[x] = 0;
             s.Filled(33, 0, 40, 6, 0);
         }, {30, 0, 33, 1}},
    };
    for (const Case& c : cases) {
        platform::Surface surface(40, 6);
        c.draw(surface);
        Canvas canvas = CanvasOver(surface);
        FillArea(canvas, canvas.clip, 0);
        for (uint32_t pixel : surface.Pixels()) ASSERT_EQ(pixel, 0u) << c.what;
        EXPECT_EQ(canvas.dirty.left, c.lit.left) << c.what;
        EXPECT_EQ(canvas.dirty.top, c.lit.top) << c.what;
        EXPECT_EQ(canvas.dirty.right, c.lit.right) << c.what;
        EXPECT_EQ(canvas.dirty.bottom, c.lit.bottom) << c.what;
    }
}
