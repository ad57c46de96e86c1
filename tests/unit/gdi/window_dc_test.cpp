// Window DCs: drawing lands in the top-level window's surface at the client origin,
// clipped to the window, and follows the window as it moves or goes away.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/include/platform_testing.h"
#include "platform/present/headless/headless.h"

namespace {

// Draws through window DCs and then reads the composed headless screen to see where the pixels
// landed. Each test starts with a popup at (50, 40) and a child at (10, 20) inside it, so the
// child's client origin is (60, 60) on the screen. Painting far beyond every edge leaves clipping
// as the only limit. Pending work has to run before the screen is read.
constexpr uint32_t kRedPixel = 0xFF0000;
constexpr int kTopX = 50, kTopY = 40;

class WindowDcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Install(320, 240);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "GdiTestWindow";
        RegisterClass(&wc);
        top_ = CreateWindowEx(0, "GdiTestWindow", "", WS_POPUP | WS_VISIBLE, kTopX, kTopY, 200, 150, 0, 0, 0, nullptr);
        child_ = CreateWindowEx(0, "GdiTestWindow", "", WS_CHILD | WS_VISIBLE, 10, 20, 30, 20, top_, 0, 0, nullptr);
        ASSERT_NE(top_, 0);
        ASSERT_NE(child_, 0);
        // Lets the windows' first painting finish, so that it cannot later cover what a test
        // draws.
        headless::RunPending();
    }

    // Paints everything the DC can reach red.
    static void FillAll(HDC dc)
    {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT everything{-1000, -1000, 1000, 1000};
        FillRect(dc, &everything, red);
        DeleteObject(red);
    }

    // Takes screen coordinates, not client ones, and runs pending work first so that the latest
    // drawing is on the screen.
    static uint32_t Shown(int x, int y)
    {
        headless::RunPending();
        return headless::ScreenPixel(x, y);
    }

    HWND top_ = 0, child_ = 0;
};

}  // namespace

TEST_F(WindowDcTest, ChildDcDrawsAtItsClientOriginClippedToItself)
{
    HDC dc = GetDC(child_);
    ASSERT_NE(dc, 0);
    FillAll(dc);
    // GetPixel returns a COLORREF, with red in the low byte, while screen pixels have it in the
    // third; hence RGB here and kRedPixel below.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 30, 0), 0xFFFFFFFF);   // outside the child
    ReleaseDC(child_, dc);
    const int x = kTopX + 10, y = kTopY + 20;
    EXPECT_EQ(Shown(x, y), kRedPixel);
    // The child is 30 by 20, so offset (29, 19) is its last pixel.
    EXPECT_EQ(Shown(x + 29, y + 19), kRedPixel);
    EXPECT_NE(Shown(x + 30, y), kRedPixel);
    EXPECT_NE(Shown(x - 1, y), kRedPixel);
    EXPECT_NE(Shown(x, y + 20), kRedPixel);
}

TEST_F(WindowDcTest, DcFollowsItsWindowAndDrawsNothingOnceItIsGone)
{
    HDC dc = GetDC(child_);
    // The DC was obtained before the move, yet the fill must land at the new place.
    MoveWindow(child_, 100, 100, 30, 20, FALSE);
    FillAll(dc);
    EXPECT_EQ(Shown(kTopX + 100, kTopY + 100), kRedPixel);
    EXPECT_NE(Shown(kTopX + 10, kTopY + 20), kRedPixel);

    HDC orphan = GetDC(child_);
    DestroyWindow(child_);
    // Read after the window is destroyed, so any repainting this causes is already included.
    uint32_t before = Shown(kTopX + 100, kTopY + 100);
    RECT all{0, 0, 30, 20};
    FillRect(orphan, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Were this pixel black already, the black fill could go through unnoticed.
    EXPECT_NE(before, 0u);
    EXPECT_EQ(Shown(kTopX + 100, kTopY + 100), before);
    EXPECT_EQ(ReleaseDC(child_, orphan), 1);
    EXPECT_EQ(ReleaseDC(child_, dc), 1);
    EXPECT_EQ(GetDC(child_), 0);
}

TEST_F(WindowDcTest, BitmapFromAWindowDcIsCopiedToTheScreen)
{
    // Counted before anything is created, so the brush inside FillAll is covered by the comparison
    // too.
    size_t live = platform_testing::LiveGdiObjects();
    HDC window = GetDC(top_);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, 8, 4);
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    HGDIOBJ old = SelectObject(memory, bitmap);
    FillAll(memory);
    EXPECT_TRUE(BitBlt(window, 5, 6, 8, 4, memory, 0, 0, SRCCOPY));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EXPECT_EQ(ReleaseDC(top_, window), 1);
    // A DC can be released only once.
    EXPECT_EQ(ReleaseDC(top_, window), 0);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), live);
    EXPECT_EQ(Shown(kTopX + 5, kTopY + 6), kRedPixel);
    EXPECT_EQ(Shown(kTopX + 12, kTopY + 9), kRedPixel);
    // Eight columns from 5 end at 12, so 13 is the first one left untouched.
    EXPECT_NE(Shown(kTopX + 13, kTopY + 9), kRedPixel);
}
