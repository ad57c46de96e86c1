// What the display reports about our windows (a window manager's moves, close and end
// requests, other programs' commands, a new screen size) becomes the windows' own state
// and messages.
#include "tests/unit/user/user_fixture.h"

using namespace user_test;

namespace {

using DisplayEvents = UserTest;

// Feeds raw display events to the windows and checks the state and messages that come out. About
// fills in the fields the events share, and a test adds the rest, such as command parameters or
// the old screen size. Injected events are checked only after RunPending has handled them, and it
// also runs before Log is cleared, so that messages left from creation are not counted.
platform::RawEvent About(HWND hwnd, platform::RawEventKind kind, platform::ScreenRect rect = {})
{
    platform::RawEvent e;
    e.kind = kind;
    e.window = hwnd;
    e.rect = rect;
    return e;
}

TEST_F(DisplayEvents, AWindowMovedByTheDesktopTakesItsNewPlaceAndClicksFindItsControlsThere)
{
    HWND top = Popup(10, 10, 200, 150);
    HWND button = Child(top, 1, 20, 20, 50, 20);
    headless::RunPending();
    Log.clear();
    // The rectangle holds edges, not a size: 520 - 300 gives a width of 220 where it was 200, so
    // both a move and a size message are due.
    headless::Inject(About(top, platform::RawEventKind::Moved, {300, 200, 520, 360}));
    headless::RunPending();
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right, 520) << "a size the desktop gave is taken too";
    EXPECT_EQ(Of(top, WM_MOVE).size(), 1u);
    EXPECT_EQ(Of(top, WM_SIZE).size(), 1u);
    // The button now starts at 320, 220 on the screen, so this click lands 5 pixels inside it; at
    // its old place it would be missed.
    headless::Click(300 + 25, 200 + 25);
    headless::RunPending();
    EXPECT_EQ(Of(button, WM_LBUTTONDOWN).size(), 1u);
    // The same place again changes nothing.
    Log.clear();
    headless::Inject(About(top, platform::RawEventKind::Moved, {300, 200, 520, 360}));
    headless::RunPending();
    EXPECT_TRUE(Of(top, WM_MOVE).empty());
}

TEST_F(DisplayEvents, EndClosesCommandsArriveAndUnknownWindowsGetNothing)
{
    HWND top = Popup(0, 0, 100, 100);
    headless::RunPending();
    Log.clear();
    platform::RawEvent command = About(top, platform::RawEventKind::Command);
    command.wParam = 1000;
    command.lParam = -2;
    headless::Inject(command);
    // No window has this handle. Its command and end must be dropped, not passed to top.
    headless::Inject(About(0x7777, platform::RawEventKind::Command));
    headless::Inject(About(0x7777, platform::RawEventKind::End));
    headless::RunPending();
    const auto commands = Of(top, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 1000);
    EXPECT_EQ(commands[0].lParam, -2);
    EXPECT_TRUE(Of(top, WM_CLOSE).empty());
    headless::Inject(About(top, platform::RawEventKind::End));
    headless::RunPending();
    EXPECT_EQ(Of(top, WM_CLOSE).size(), 1u) << "an end is a close, not the system menu's Close";
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(DisplayEvents, WindowsThatCoveredTheScreenFollowItsNewSize)
{
    HWND full = Popup(0, 0, 640, 480);
    HWND small = Popup(10, 10, 100, 100);
    headless::RunPending();
    platform::RawEvent resized = About(0, platform::RawEventKind::ScreenResized, {0, 0, 800, 600});
    // x and y carry the old screen size. Only full matches 640 by 480, so it grows while small
    // keeps its right edge at 10 + 100.
    resized.x = 640;
    resized.y = 480;
    headless::Inject(resized);
    headless::RunPending();
    RECT r;
    GetWindowRect(full, &r);
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
    GetWindowRect(small, &r);
    EXPECT_EQ(r.right, 110);
    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right, 800);
}

}  // namespace
