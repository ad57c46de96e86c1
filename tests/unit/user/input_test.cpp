// Keyboard and pointer input: where it goes, what it becomes, and the keys that stand for
// system commands.
#include "tests/unit/user/user_fixture.h"

using namespace user_test;

namespace {

using Input = UserTest;

// These are bits of a key message's lParam: bit 30 is set when the key was already down, bit 31
// when it is being released. The constants are unsigned because shifting a signed 1 into bit 31
// would not fit an int.
constexpr DWORD kPreviousState = 1u << 30;
constexpr DWORD kReleased = 1u << 31;

TEST_F(Input, KeysGoToTheFocusAndTranslateIntoCharacters)
{
    HWND top = Popup(0, 0, 200, 200);
    HWND edit = Child(top, 1, 10, 10, 50, 20);
    SetFocus(edit);
    headless::RunPending();
    Log.clear();
    headless::TypeText("aB\r");
    headless::RunPending();
    std::string typed;
    for (const Seen& s : Of(edit, WM_CHAR)) typed += static_cast<char>(s.wParam);
    EXPECT_EQ(typed, "aB\r");
    const auto downs = Of(edit, WM_KEYDOWN);
    ASSERT_GE(downs.size(), 3u);
    // WM_KEYDOWN carries a virtual key code, which for a letter is its capital, even though the
    // character typed was a small a.
    EXPECT_EQ(downs[0].wParam, 'A');
    EXPECT_TRUE(Of(top, WM_KEYDOWN).empty());
    // A key that the presentation sends no character for is typed by its key.
    Log.clear();
    // The flags after the key are shift, control and alt, in that order. Control turns a letter
    // into its low five bits: 'C' is 0x43, and 0x43 & 0x1F = 3.
    headless::PressKey('C', false, true);
    headless::RunPending();
    ASSERT_EQ(Of(edit, WM_CHAR).size(), 1u);
    EXPECT_EQ(Of(edit, WM_CHAR)[0].wParam, 3) << "Ctrl+C";
}

TEST_F(Input, WithoutAFocusKeysGoToTheActiveWindow)
{
    HWND top = Popup(0, 0, 200, 200);
    // Taking the focus away leaves the window active, and that is where the keys go instead of
    // being lost.
    SetFocus(0);
    headless::PressKey('Q');
    headless::RunPending();
    EXPECT_EQ(Of(top, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Of(top, WM_KEYUP).size(), 1u);
}

TEST_F(Input, AltMakesSystemKeysAndTheStateBitsFollowTheKey)
{
    HWND top = Popup(0, 0, 200, 200);
    // Answering WM_SYSCOMMAND here keeps any command that the system keys give rise to from being
    // carried out; everything else goes on as usual.
    Answer = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_SYSCOMMAND) return 0;
        return std::nullopt;
    };
    headless::RunPending();
    Log.clear();
    headless::KeyDown('X', false, false, true);
    // The fifth argument marks an auto-repeat: the key goes down a second time without having come
    // up.
    headless::KeyDown('X', false, false, true, true);
    headless::KeyUp('X', false, false, true);
    headless::PressKey(VK_F10);
    headless::PressKey('Y', false, true, true);   // Ctrl+Alt is not a system key
    headless::RunPending();
    auto sysDowns = Of(top, WM_SYSKEYDOWN);
    // Two key-downs of Alt+X and one of F10, which is a system key even without Alt. There are
    // only two key-ups because the repeated X is released once.
    ASSERT_EQ(sysDowns.size(), 3u);
    EXPECT_EQ(sysDowns[0].lParam & kPreviousState, 0u);
    EXPECT_NE(sysDowns[1].lParam & kPreviousState, 0u) << "auto-repeat";
    EXPECT_EQ(sysDowns[2].wParam, VK_F10);
    auto sysUps = Of(top, WM_SYSKEYUP);
    ASSERT_EQ(sysUps.size(), 2u);
    EXPECT_NE(sysUps[0].lParam & kReleased, 0u);
    EXPECT_EQ(Of(top, WM_SYSCHAR).size(), 2u) << "one for each key-down of Alt+X";
    // Only the Y arrives as an ordinary key. The count of one also shows that the modifier flags
    // don't add key-downs for Ctrl or Alt themselves.
    ASSERT_EQ(Of(top, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Of(top, WM_KEYDOWN)[0].wParam, 'Y');
}

TEST_F(Input, KeyStateFollowsTheMessagesTaken)
{
    HWND top = Popup(0, 0, 200, 200);
    // Starting at 0 makes the check below fail if the handler is never reached, since a key that
    // is down must read as negative.
    int16_t duringShift = 0;
    Answer = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // GetKeyState sets the top bit of its 16-bit result while a key is down. Reading it inside
        // the handler shows that the state has already changed when the window receives the
        // message.
        if (msg == WM_KEYDOWN && wParam == VK_SHIFT) duringShift = GetKeyState(VK_SHIFT);
        return std::nullopt;
    };
    headless::KeyDown(VK_SHIFT, true);
    headless::RunPending();
    EXPECT_LT(duringShift, 0);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    headless::KeyUp(VK_SHIFT);
    headless::RunPending();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    ASSERT_EQ(Of(top, WM_KEYDOWN).size(), 1u);
}

// One key combination and the WM_SYSCOMMAND parameter it must produce. The flags stand in the
// order that PressKey takes them.
struct CommandKey {
    uint16_t key;
    bool shift, control, alt;
    WPARAM command;
};

// The focus is on a child, yet the command must arrive at the top-level window and not at the
// child. Ctrl+Esc is the one combination here that works without Alt.
TEST_F(Input, SystemKeysReachTheActiveWindowAsSystemCommands)
{
    const CommandKey cases[] = {
        {VK_F4, false, false, true, SC_CLOSE},        {VK_TAB, false, false, true, SC_NEXTWINDOW},
        {VK_TAB, true, false, true, SC_PREVWINDOW},   {VK_ESCAPE, false, true, false, SC_TASKLIST},
        {VK_SPACE, false, false, true, SC_KEYMENU},
    };
    HWND top = CreateWindow("Recorder", "t", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 200, 0, 0,
                            kInstance, nullptr);
    HWND edit = Child(top, 1, 10, 30, 50, 20);
    SetFocus(edit);
    // Recorded, not carried out: the commands themselves are not under test here.
    Answer = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_SYSCOMMAND) return 0;
        return std::nullopt;
    };
    for (const CommandKey& c : cases) {
        // Messages left from creation or from the previous key are handled before the log is
        // cleared, so each round counts only its own command.
        headless::RunPending();
        Log.clear();
        headless::PressKey(c.key, c.shift, c.control, c.alt);
        headless::RunPending();
        auto commands = Of(top, WM_SYSCOMMAND);
        ASSERT_EQ(commands.size(), 1u) << "key " << c.key;
        EXPECT_EQ(commands[0].wParam, c.command) << "key " << c.key;
        EXPECT_TRUE(Of(edit, WM_SYSCOMMAND).empty());
    }
}

TEST_F(Input, AWindowThatHandlesTheKeyItselfSeesItFirst)
{
    HWND top = Popup(0, 0, 200, 200);
    Answer = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The change from Alt+F4 to a close command happens in the default handling of
        // WM_SYSKEYDOWN. Answering the message stops it there, so no command is sent and the
        // window survives.
        if (msg == WM_SYSKEYDOWN) return 0;
        return std::nullopt;
    };
    headless::PressKey(VK_F4, false, false, true);
    headless::RunPending();
    EXPECT_TRUE(IsWindow(top));
    EXPECT_TRUE(Of(top, WM_SYSCOMMAND).empty());
}

TEST_F(Input, AGreyCloseItemMakesAltF4Inert)
{
    HWND box = CreateWindow("Recorder", "box", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                            0, 200, 100, 0, 0, kInstance, nullptr);
    // Greying Close stops the key before a WM_SYSCOMMAND is even sent, so the box has nothing to
    // refuse.
    EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    headless::PressKey(VK_F4, false, false, true);
    headless::RunPending();
    EXPECT_TRUE(IsWindow(box));
    EXPECT_TRUE(Of(box, WM_SYSCOMMAND).empty());
    // Reverted to the default menu, the same key closes the box.
    GetSystemMenu(box, TRUE);
    headless::PressKey(VK_F4, false, false, true);
    headless::RunPending();
    EXPECT_FALSE(IsWindow(box));
}

TEST_F(Input, PointerMessagesCarryClientCoordinatesAndGoToTheCaptureWhenSet)
{
    HWND top = Popup(100, 100, 200, 200);
    HWND child = Child(top, 1, 20, 30, 50, 50);
    HWND other = Popup(400, 100, 100, 100, WS_VISIBLE | WS_DISABLED);
    SetActiveWindow(top);
    headless::RunPending();
    Log.clear();
    headless::MovePointer(125, 135);
    headless::Click(125, 135);
    headless::RunPending();
    // The pointer is already at the point when the click comes, so the click adds no second move.
    ASSERT_EQ(Of(child, WM_MOUSEMOVE).size(), 1u);
    // The child's client origin is at (100 + 20, 100 + 30) on the screen, so (125, 135) becomes
    // (5, 5).
    EXPECT_EQ(Of(child, WM_MOUSEMOVE)[0].lParam, MAKELPARAM(5, 5));
    ASSERT_EQ(Of(child, WM_LBUTTONDOWN).size(), 1u);
    // The button flags describe the state after the event: the left button counts as held in the
    // press but no longer in the release.
    EXPECT_EQ(Of(child, WM_LBUTTONDOWN)[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(Of(child, WM_LBUTTONUP)[0].wParam & MK_LBUTTON, 0);

    SetCapture(child);
    // This point lies over the other window, so only the capture can bring the move to the child.
    // The coordinates stay relative to the child and aren't clipped to it: (330, 20) is far
    // outside its 50 by 50 area.
    headless::MovePointer(450, 150);
    headless::RunPending();
    ASSERT_EQ(Of(child, WM_MOUSEMOVE).size(), 2u);
    EXPECT_EQ(Of(child, WM_MOUSEMOVE)[1].lParam, MAKELPARAM(450 - 120, 150 - 130));
    EXPECT_TRUE(Of(other, WM_MOUSEMOVE).empty());
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskAndOnlyWhenQuick)
{
    HWND plain = Popup(0, 0, 100, 100);
    HWND quick = Popup(200, 0, 100, 100, WS_VISIBLE, 0, "Clicker");
    for (HWND h : {plain, quick}) {
        POINT at{static_cast<int16_t>(h == plain ? 50 : 250), 50};
        headless::Click(at.x, at.y);
        // The second click comes one pixel away with no time passed, close enough in both respects
        // to count as a double click.
        headless::Click(at.x + 1, at.y);
        headless::RunPending();
        // After 600 ms the next press is too late to pair with the one before, so it counts as a
        // single click.
        headless::Advance(600);
        headless::Click(at.x, at.y);
        headless::RunPending();
        headless::Advance(600);
        headless::Click(at.x, at.y);
        headless::RunPending();
    }
    // Four presses reach each window. The plain one sees them all as WM_LBUTTONDOWN, while the
    // other gets the second as WM_LBUTTONDBLCLK instead and so has three.
    EXPECT_EQ(Of(plain, WM_LBUTTONDOWN).size(), 4u);
    EXPECT_TRUE(Of(plain, WM_LBUTTONDBLCLK).empty());
    EXPECT_EQ(Of(quick, WM_LBUTTONDOWN).size(), 3u);
    EXPECT_EQ(Of(quick, WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(Input, AClickOnAWindowDisabledByItsBoxBeepsAndBringsTheBoxForward)
{
    HWND owner = Popup(0, 0, 300, 300);
    HWND box = Popup(50, 50, 100, 100, WS_VISIBLE, owner);
    HWND elsewhere = Popup(400, 0, 100, 100);
    EnableWindow(owner, FALSE);
    EXPECT_EQ(GetActiveWindow(), elsewhere);
    headless::RunPending();
    Log.clear();
    // The point is inside the disabled owner but outside its box, which ends at (150, 150). The
    // click is swallowed before the owner sees anything, and activation goes from the unrelated
    // window to the box.
    headless::Click(250, 250);
    headless::RunPending();
    EXPECT_EQ(headless::BeepCount(), 1);
    EXPECT_EQ(GetActiveWindow(), box);
    EXPECT_TRUE(Of(owner, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Of(owner, WM_MOUSEACTIVATE).empty());
}

TEST_F(Input, AClickActivatesAnInactiveWindowFirst)
{
    HWND a = Popup(0, 0, 100, 100);
    HWND b = Popup(200, 0, 100, 100);
    EXPECT_EQ(GetActiveWindow(), b);
    headless::RunPending();
    Log.clear();
    headless::Click(50, 50);
    headless::RunPending();
    EXPECT_EQ(GetActiveWindow(), a);
    auto order = Sequence({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN});
    // There are four entries because WM_ACTIVATE comes twice, once to the window losing activation
    // and once to the one gaining it. The order of those two is left open, but both must lie
    // between the question and the button press.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], std::make_pair(a, static_cast<UINT>(WM_MOUSEACTIVATE)));
    EXPECT_EQ(order[3], std::make_pair(a, static_cast<UINT>(WM_LBUTTONDOWN)));
    EXPECT_EQ(Of(a, WM_ACTIVATE)[0].wParam, WA_CLICKACTIVE);
}

TEST_F(Input, SetCursorPosKeepsThePointerOnTheScreen)
{
    struct Case {
        int x, y, expectX, expectY;
    };
    // Each axis is limited on its own, to 0..639 and 0..479. The pair (640, 480) tests the edge,
    // as the screen's size is already one past its last pixel.
    const Case cases[] = {{320, 240, 320, 240}, {-5, 10, 0, 10},   {700, 500, 639, 479},
                          {639, 479, 639, 479}, {320, -1, 320, 0}, {640, 480, 639, 479}};
    for (const Case& c : cases) {
        SetCursorPos(c.x, c.y);
        POINT pt;
        GetCursorPos(&pt);
        EXPECT_EQ(pt.x, c.expectX) << c.x << "," << c.y;
        EXPECT_EQ(pt.y, c.expectY) << c.x << "," << c.y;
    }
}

TEST_F(Input, ThePointerTakesTheClassCursorAndNoneWhenTheClassHasNone)
{
    Register("Arrowed", 0, 0, LoadCursor(0, IDC_ARROW));
    HWND bare = Popup(0, 0, 100, 100);
    HWND arrowed = Popup(200, 0, 100, 100, WS_VISIBLE, 0, "Arrowed");
    ASSERT_NE(arrowed, 0);
    headless::MovePointer(50, 50);
    headless::RunPending();
    EXPECT_EQ(headless::PointerShape(), platform::Presentation::PointerShape::Hidden);
    headless::MovePointer(250, 50);
    headless::RunPending();
    EXPECT_EQ(headless::PointerShape(), platform::Presentation::PointerShape::Arrow);
    // ShowCursor keeps a count that starts at 0 and returns its new value; the pointer shows only
    // while the count isn't negative. The shape changes at once, with no messages run in between.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(headless::PointerShape(), platform::Presentation::PointerShape::Hidden);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(headless::PointerShape(), platform::Presentation::PointerShape::Arrow);
    EXPECT_NE(bare, 0);
}

}  // namespace
