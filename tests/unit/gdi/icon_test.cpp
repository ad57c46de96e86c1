// Icons: shared handles, the system icons' look and DrawIcon's transparency.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/gdi/gdi.h"
#include "platform/include/platform_testing.h"
#include "platform/kernel/module.h"
#include "tests/unit/gdi/memory_canvas.h"

// Icons are loaded by number, checked for size and sharing, and drawn on canvases whose pixels are
// then compared with expected colours. A second LoadIcon of the same number must return the same
// handle, which stays usable after DestroyIcon and does not add to the live object count. Expected
// pixels come from a small table for the system icons and from the resource data itself for the
// program's icon.
TEST(Icons, LoadingTheSameIconGivesTheSameSharedHandle)
{
    // The count is taken before the first load in this test, so an icon counted as live would show
    // as a difference at the end.
    size_t live = platform_testing::LiveGdiObjects();
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
        HICON icon = LoadIcon(0, id);
        ASSERT_NE(icon, 0);
        EXPECT_EQ(LoadIcon(0, id), icon);
        int w = 0, h = 0;
        EXPECT_TRUE(platform::GetIconSize(icon, w, h));
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        // Destroying a shared icon leaves it usable.
        EXPECT_TRUE(DestroyIcon(icon));
        EXPECT_TRUE(platform::GetIconSize(icon, w, h));
    }
    EXPECT_EQ(platform_testing::LiveGdiObjects(), live);
    EXPECT_NE(LoadIcon(0, IDI_HAND), LoadIcon(0, IDI_EXCLAMATION));
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(12345)), 0);
    // The system identifiers are small numbers carried in a pointer; the text of such a name is a
    // different key and finds nothing.
    EXPECT_EQ(LoadIcon(0, "IDI_HAND"), 0);
    EXPECT_FALSE(DestroyIcon(0));
}

TEST(Icons, SystemIconsHaveTheirColoursAndTransparentCorners)
{
    // Position x, y is inside the icon; the test adds the drawing offset.
    struct IconLook {
        LPCSTR id;
        int x, y;
        COLORREF colour;
    };
    const IconLook looks[] = {
        {IDI_HAND, 16, 4, RGB(255, 0, 0)},          // the red disc
        {IDI_HAND, 16, 16, RGB(255, 255, 255)},     // where the white X crosses
        {IDI_EXCLAMATION, 8, 27, RGB(255, 255, 0)}, // the yellow triangle
        {IDI_EXCLAMATION, 16, 15, RGB(0, 0, 0)},    // the exclamation mark
        {IDI_ASTERISK, 16, 18, RGB(0, 0, 255)},     // the blue i
        {IDI_QUESTION, 16, 23, RGB(0, 0, 255)},     // the question mark's dot
        {IDI_APPLICATION, 16, 7, RGB(0, 0, 128)},   // the caption bar
    };
    MemoryCanvas canvas(40, 40);
    for (auto [id, x, y, colour] : looks) {
        // This green is none of the expected colours, so a match proves that the icon painted the
        // pixel.
        canvas.Fill(RGB(0, 128, 0));
        // At offset 4 a 32-pixel icon covers 4 to 35, leaving a border of four pixels all round.
        EXPECT_TRUE(DrawIcon(canvas.dc, 4, 4, LoadIcon(0, id)));
        // Icon pixel (16,4) is read at canvas (20,8). The cast prints the identifier as a number,
        // since streaming it as text would read from a pointer that holds no string.
        EXPECT_EQ(canvas.At(4 + x, 4 + y), colour) << reinterpret_cast<uintptr_t>(id) << " at " << x << "," << y;
        EXPECT_EQ(canvas.At(4, 4), RGB(0, 128, 0)) << "corner of " << reinterpret_cast<uintptr_t>(id);
        // Column 3 is just left of the icon, so drawing must not have touched it.
        EXPECT_EQ(canvas.At(3, 20), RGB(0, 128, 0));
    }
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, 0));
}

TEST(Icons, ProgramIconComesFromItsResources)
{
    HINSTANCE instance = platform::RegisterModule(&QuoravelResources);
    // The raw resource serves as the reference for size and pixels, apart from the handle that
    // LoadIcon makes of it.
    const resources::IconResource* resource = platform::FindIconResource(instance, MAKEINTRESOURCE(100));
    ASSERT_NE(resource, nullptr);
    HICON icon = LoadIcon(instance, MAKEINTRESOURCE(100));
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(100)), icon);
    int w = 0, h = 0;
    ASSERT_TRUE(platform::GetIconSize(icon, w, h));
    EXPECT_EQ(w, resource->width);
    EXPECT_EQ(h, resource->height);
    EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(9999)), 0);

    // Shown pixels are the resource's; masked ones leave what was there.
    MemoryCanvas canvas(w, h);
    canvas.Fill(RGB(1, 2, 3));
    DrawIcon(canvas.dc, 0, 0, icon);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels lie row by row, with the mask in the top byte, then red, green and blue. For
            // example 0xFF102030 is shown as RGB(0x10, 0x20, 0x30), while a zero top byte expects
            // the background.
            uint32_t p = resource->pixels[y * w + x];
            COLORREF expected = (p >> 24) ? RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) : RGB(1, 2, 3);
            ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
        }
}
