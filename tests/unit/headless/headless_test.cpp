// The headless presentation: compositing, what reaches the screen, snapshots, the clock
// and the pointer.
#include <windows.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/testing/driver.h"
#include "platform/user/draw_target.h"

namespace {

// Puts plain red and green popups on a 320x200 headless screen, lets RunPending carry out the
// queued work, and compares ScreenPixel with the colour that should be on top. One test writes
// into a window's surface directly to separate changing a pixel from presenting it, and another
// decodes a saved PNG. The clock tests go through GetMessage and WaitEvent, where simulated time
// moves forward without real waiting.
class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Install(320, 200);
        Brush("Red", RGB(255, 0, 0));
        Brush("Green", RGB(0, 255, 0));
    }

    static void Brush(const char* name, COLORREF color)
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        // DefWindowProc erases with the class brush, so this colour is the window's whole content.
        // The class goes on using the brush, so it is not deleted here.
        wc.hbrBackground = CreateSolidBrush(color);
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }

    static HWND Show(const char* cls, int x, int y, int w, int h, DWORD exStyle = 0)
    {
        return CreateWindowEx(exStyle, cls, "", WS_POPUP | WS_VISIBLE, x, y, w, h, 0, 0, 0, nullptr);
    }
};

TEST_F(Headless, WindowsAreCompositedInZOrderOverTheDesktop)
{
    HWND red = Show("Red", 10, 10, 100, 100);
    // Red covers 10 to 109 and green 60 to 159 both ways, so (80, 80) lies in both and shows
    // whichever is higher.
    Show("Green", 60, 60, 100, 100);
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(5, 5), 0x008080u);
    EXPECT_EQ(headless::ScreenPixel(20, 20), 0xFF0000u);
    EXPECT_EQ(headless::ScreenPixel(80, 80), 0x00FF00u);
    BringWindowToTop(red);
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(80, 80), 0xFF0000u);
    MoveWindow(red, 200, 0, 100, 100, FALSE);
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(80, 80), 0x00FF00u);
    EXPECT_EQ(headless::ScreenPixel(250, 50), 0xFF0000u);
    EXPECT_EQ(headless::ScreenPixel(1000, 1000), 0u) << "outside the screen";
}

TEST_F(Headless, ATopMostWindowStaysAboveLaterOnes)
{
    Show("Red", 0, 0, 320, 200, WS_EX_TOPMOST);
    Show("Green", 0, 0, 100, 100);
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(50, 50), 0xFF0000u);
}

TEST_F(Headless, OnlyPixelsMarkedAsChangedReachTheScreen)
{
    HWND red = Show("Red", 0, 0, 100, 100);
    // The first paint has to be over before the surface is written, or it could cover both pixels.
    headless::RunPending();
    platform::gdi::WindowDcTarget target;
    ASSERT_TRUE(platform::GetWindowDrawTarget(red, true, target));
    target.surface->Row(10)[10] = 0x123456;
    target.surface->Row(20)[20] = 0x654321;
    // Right and bottom are exclusive, so this marks the single pixel (10, 10); the one at (20, 20)
    // changes in the surface alone.
    platform::MarkSurfaceChanged(red, {10, 10, 11, 11});
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(10, 10), 0x123456u);
    EXPECT_EQ(headless::ScreenPixel(20, 20), 0xFF0000u);
}

TEST_F(Headless, ASnapshotIsAPngOfTheScreen)
{
    Show("Red", 0, 0, 100, 100);
    headless::RunPending();
    const std::string path = ::testing::TempDir() + "headless_snapshot.png";
    ASSERT_TRUE(headless::SaveScreenPng(path));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    // Has to be set before PNG_IMAGE_SIZE, which computes from it: 320 * 200 * 3 = 192000 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    auto at = [&](int x, int y) {
        // Rows are packed without padding, so (50, 50) starts at (50 * 320 + 50) * 3 = 48150.
        const size_t i = (static_cast<size_t>(y) * 320 + x) * 3;
        return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    };
    EXPECT_EQ(at(50, 50), 0xFF0000u);
    EXPECT_EQ(at(150, 150), 0x008080u);
    std::remove(path.c_str());
    EXPECT_FALSE(headless::SaveSurfacePng(platform::Surface(), path)) << "an empty surface";
}

TEST_F(Headless, AnIdleWaitRunsTheClockToTheNextTimer)
{
    HWND red = Show("Red", 0, 0, 10, 10);
    headless::RunPending();
    SetTimer(red, 1, 700, nullptr);
    // The timer was set at 0 and is due at 700, so 600 remain, crossed in one idle call.
    headless::Advance(100);
    int idle = 0;
    headless::SetIdleHandler([&] {
        ++idle;
        return headless::IdleAction::Wait;
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(headless::Now(), 700u);
    EXPECT_EQ(idle, 1);
}

TEST_F(Headless, AWaitWithNothingQueuedAsksTheHookThenRunsOutOnTheClock)
{
    platform::Presentation& screen = platform::CurrentPresentation();
    platform::RawEvent e;
    int asked = 0;
    headless::SetWaitHook([&] {
        // The first call queues a key and returns true; later calls return false, which leaves the
        // wait to its timeout.
        if (++asked > 1) return false;
        headless::KeyDown('A');
        return true;
    });
    ASSERT_TRUE(screen.WaitEvent(e, 500));
    EXPECT_EQ(e.kind, platform::RawEventKind::KeyDown);
    EXPECT_EQ(e.virtualKey, 'A');
    EXPECT_EQ(headless::Now(), 0u) << "input the hook queued ends the wait at once";
    EXPECT_FALSE(screen.WaitEvent(e, 500));
    EXPECT_EQ(headless::Now(), 500u);
    EXPECT_FALSE(screen.WaitEvent(e, 0));
    EXPECT_EQ(asked, 2) << "a look without waiting does not ask";
    // An endless wait that the hook doesn't feed has no timeout to run to, so it throws instead of
    // hanging.
    EXPECT_THROW(screen.WaitEvent(e, UINT32_MAX), std::runtime_error);
    EXPECT_EQ(asked, 3);
    headless::Install(320, 200);
    // Fetched again because screen was taken before this Install.
    EXPECT_FALSE(platform::CurrentPresentation().WaitEvent(e, 100));
    EXPECT_EQ(asked, 3) << "installing again drops the hook";
}

TEST_F(Headless, BeepsAndThePointerAreKept)
{
    MessageBeep(0);
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(headless::BeepCount(), 2);
    SetCursorPos(30, 40);
    int x = 0, y = 0;
    headless::PointerPosition(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // Lies outside the 320 by 200 screen, so the pointer is held at its edges: x at 319, y at 0.
    headless::MovePointer(500, -3);
    headless::RunPending();
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, 319);
    EXPECT_EQ(pt.y, 0);
}

}  // namespace
