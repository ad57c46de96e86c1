// Window DCs: drawing lands in the top-level window's surface at the client origin,
// clipped to the window, and follows the window as it moves or goes away.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <vector>

#include "platform/gdi/window_dc_hook.h"
#include "platform/include/platform_testing.h"
#include "platform/testing/driver.h"

namespace {

// Draws through window DCs on a 320x240 headless screen and reads the composited pixels back.
// SetUp makes a white popup with a small child in it; a test takes a DC from GetDC, draws through
// it, and calls Shown, which runs the pending work before it samples the screen. The last tests
// turn from pixels to handles: how long a released DC's value stays out of use, and how calls
// answer a handle of the wrong kind.
constexpr uint32_t kRedPixel = 0xFF0000;
// The child sits at (10, 20) in the frameless popup, so its client origin is at screen (60, 60).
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
        // Gets the first white erase done now; left pending, it would run inside a later Shown and
        // could cover what the test drew.
        headless::RunPending();
    }

    // Paints everything the DC can reach red.
    static void FillAll(HDC dc)
    {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // Reaches past the window on every side, so only the DC's own clipping bounds the fill.
        RECT everything{-1000, -1000, 1000, 1000};
        FillRect(dc, &everything, red);
        DeleteObject(red);
    }

    // Gives 0xRRGGBB, while GetPixel gives a COLORREF with red in the low byte, so the two can't
    // be compared directly.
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
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    // Width 30 means columns 0 to 29, so column 30 reads as CLR_INVALID.
    EXPECT_EQ(GetPixel(dc, 30, 0), 0xFFFFFFFF);   // outside the child
    ReleaseDC(child_, dc);
    const int x = kTopX + 10, y = kTopY + 20;
    EXPECT_EQ(Shown(x, y), kRedPixel);
    // The child covers 60 to 89 across and 60 to 79 down; this is its last pixel, and the checks
    // below look just past three of its edges.
    EXPECT_EQ(Shown(x + 29, y + 19), kRedPixel);
    EXPECT_NE(Shown(x + 30, y), kRedPixel);
    EXPECT_NE(Shown(x - 1, y), kRedPixel);
    EXPECT_NE(Shown(x, y + 20), kRedPixel);
}

TEST_F(WindowDcTest, DcFollowsItsWindowAndDrawsNothingOnceItIsGone)
{
    HDC dc = GetDC(child_);
    // Moved after GetDC but before drawing, so the fill reaches (150, 140) only if the origin is
    // worked out at drawing time.
    MoveWindow(child_, 100, 100, 30, 20, FALSE);
    FillAll(dc);
    EXPECT_EQ(Shown(kTopX + 100, kTopY + 100), kRedPixel);
    EXPECT_NE(Shown(kTopX + 10, kTopY + 20), kRedPixel);

    HDC orphan = GetDC(child_);
    DestroyWindow(child_);
    // Sampled once the child is gone and the pending work has run, as the baseline for the
    // orphan's fill.
    uint32_t before = Shown(kTopX + 100, kTopY + 100);
    RECT all{0, 0, 30, 20};
    FillRect(orphan, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A black baseline would hide a black fill that got through.
    EXPECT_NE(before, 0u);
    EXPECT_EQ(Shown(kTopX + 100, kTopY + 100), before);
    EXPECT_EQ(ReleaseDC(child_, orphan), 1);
    EXPECT_EQ(ReleaseDC(child_, dc), 1);
    EXPECT_EQ(GetDC(child_), 0);
}

TEST_F(WindowDcTest, WithoutTheWindowSystemsHookNoWindowDcIsMadeAndALentOneDrawsNothing)
{
    HDC lent = GetDC(top_);
    ASSERT_NE(lent, 0);
    // Installing returns the hook it replaces, kept here to be put back. The checks in between are
    // EXPECTs, which don't leave the test, so a failing one can't skip the restore.
    const platform::gdi::WindowDcHook windowSystem = platform::gdi::InstallWindowDcHook({});
    EXPECT_EQ(GetDC(top_), 0);
    EXPECT_EQ(GetDC(0), 0);
    FillAll(lent);
    EXPECT_EQ(GetPixel(lent, 0, 0), 0xFFFFFFFF);
    platform::gdi::InstallWindowDcHook(windowSystem);
    EXPECT_EQ(Shown(kTopX, kTopY), 0xFFFFFFu);
    EXPECT_EQ(ReleaseDC(top_, lent), 1);
}

TEST_F(WindowDcTest, BitmapFromAWindowDcIsCopiedToTheScreen)
{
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
    // A bitmap must not be deleted while selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EXPECT_EQ(ReleaseDC(top_, window), 1);
    EXPECT_EQ(ReleaseDC(top_, window), 0);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), live);
    EXPECT_EQ(Shown(kTopX + 5, kTopY + 6), kRedPixel);
    // 8 by 4 pixels placed at (5, 6) fill columns 5 to 12 and rows 6 to 9, so this is the last
    // copied pixel.
    EXPECT_EQ(Shown(kTopX + 12, kTopY + 9), kRedPixel);
    EXPECT_NE(Shown(kTopX + 13, kTopY + 9), kRedPixel);
}

// The saver takes a DC every tick; a DC kept from the first tick must never reach a later
// one, and the handle must not come round again within a long run.
TEST_F(WindowDcTest, APerTickDcNeverRepeatsWithin60000RoundsAndAKeptOneStaysDead)
{
    // As in a long run, every handle value has been used and freed before.
    for (int i = 0; i < 0x10000; ++i) ASSERT_TRUE(DeleteObject(CreateSolidBrush(RGB(0, 0, i & 0xFF))));
    const HDC first = GetDC(top_);
    ASSERT_NE(first, 0);
    ASSERT_EQ(ReleaseDC(top_, first), 1);
    std::vector<bool> seen(0x10000);
    seen[first] = true;
    for (int round = 2; round <= 60000; ++round) {
        const HDC dc = GetDC(top_);
        ASSERT_NE(dc, 0);
        ASSERT_FALSE(seen[dc]) << "handle " << dc << " came back in round " << round;
        seen[dc] = true;
        // A valid DC returns its former mode, OPAQUE or TRANSPARENT, both nonzero; 0 means the
        // released handle still reaches nothing.
        ASSERT_EQ(SetBkMode(first, TRANSPARENT), 0) << "round " << round;
        ASSERT_EQ(ReleaseDC(top_, dc), 1);
    }
    EXPECT_EQ(ReleaseDC(top_, first), 0);
    EXPECT_EQ(GetBkMode(first), 0);
}

TEST_F(WindowDcTest, AHandleOfOneKindIsRefusedWhereAnotherKindIsExpected)
{
    HWND framed = CreateWindowEx(0, "GdiTestWindow", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 80, 0, 0, 0,
                                 nullptr);
    const HMENU menu = GetSystemMenu(framed, FALSE);
    const HDC dc = GetDC(top_);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(menu, 0);
    ASSERT_NE(dc, 0);
    ASSERT_NE(brush, 0);
    // If two kinds shared a number, the refusals below would prove nothing.
    EXPECT_EQ(std::set<HANDLE>({framed, menu, dc, brush}).size(), 4u);

    for (HANDLE notWindow : {HANDLE(menu), HANDLE(dc), HANDLE(brush)}) EXPECT_FALSE(IsWindow(notWindow)) << notWindow;
    for (HANDLE notObject : {HANDLE(framed), HANDLE(menu), HANDLE(dc)}) {
        EXPECT_EQ(SelectObject(dc, notObject), 0) << notObject;
        // With no buffer, GetObject returns the size a real object needs, so 0 means refused.
        EXPECT_EQ(GetObject(notObject, 0, nullptr), 0) << notObject;
    }
    for (HANDLE notDc : {HANDLE(framed), HANDLE(menu), HANDLE(brush)}) {
        EXPECT_EQ(SaveDC(notDc), 0) << notDc;
        EXPECT_EQ(ReleaseDC(top_, notDc), 0) << notDc;
    }
    for (HANDLE notMenu : {HANDLE(framed), HANDLE(dc), HANDLE(brush)})
        EXPECT_EQ(GetMenuState(notMenu, SC_CLOSE, MF_BYCOMMAND), UINT(-1)) << notMenu;
    EXPECT_FALSE(DeleteObject(framed));

    // Each still works as what it is.
    EXPECT_TRUE(IsWindow(framed));
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
    EXPECT_NE(SelectObject(dc, brush), 0);
    EXPECT_EQ(ReleaseDC(top_, dc), 1);
    EXPECT_TRUE(DeleteObject(brush));
    DestroyWindow(framed);
}
