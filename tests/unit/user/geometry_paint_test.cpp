// Frames and client areas, moving, hit-testing, the system menu model, and what painting
// puts on the screen.
#include "tests/unit/user/user_fixture.h"

#include "platform/user/draw_target.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/system_menu.h"

using namespace user_test;

namespace {

using Geometry = UserTest;

// Each row makes a 100 by 80 window at (10, 20), then checks the client size and where client (0,
// 0) lands on the screen.
TEST_F(Geometry, TheFrameOfEachStyleGivesTheClientArea)
{
    // clientX and clientY are offsets from the window's own corner, so the expected screen origin
    // is (10 + clientX, 20 + clientY).
    struct Case {
        DWORD style;
        int clientW, clientH, clientX, clientY;
    };
    // A border takes 1 pixel from each side, a modal frame 4, and a caption 20 more from the top.
    // WS_CAPTION contains the WS_BORDER bit, so the fourth row has height 80 - 2 - 20 = 58 and
    // origin (1, 21). With DS_MODALFRAME the 4 pixel frame replaces the border rather than adding
    // to it: 100 - 8 = 92 wide, 80 - 8 - 20 = 52 high.
    const Case cases[] = {
        {WS_POPUP, 100, 80, 0, 0},
        {WS_POPUP | WS_BORDER, 98, 78, 1, 1},
        {WS_POPUP | DS_MODALFRAME, 92, 72, 4, 4},
        {WS_POPUP | WS_CAPTION, 98, 58, 1, 21},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 92, 52, 4, 24},
    };
    for (const Case& c : cases) {
        HWND h = CreateWindow("Recorder", "", c.style, 10, 20, 100, 80, 0, 0, kInstance, nullptr);
        RECT client, window;
        GetClientRect(h, &client);
        GetWindowRect(h, &window);
        EXPECT_EQ(client.right, c.clientW) << std::hex << c.style;
        EXPECT_EQ(client.bottom, c.clientH) << std::hex << c.style;
        EXPECT_EQ(window.left, 10);
        // The window rectangle ignores the frame style: its bottom is 20 + 80 = 100 in every row.
        EXPECT_EQ(window.bottom, 100);
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin.x, 10 + c.clientX) << std::hex << c.style;
        EXPECT_EQ(origin.y, 20 + c.clientY) << std::hex << c.style;
        // ScreenToClient must undo ClientToScreen exactly, so the frame offset has to be the same
        // in both directions.
        ScreenToClient(h, &origin);
        EXPECT_EQ(origin.x, 0);
        DestroyWindow(h);
    }
}

TEST_F(Geometry, AChildsOwnStyleBitsDoNotMakeADialogFrame)
{
    HWND top = Popup(0, 0, 200, 200);
    // 0x80 is DS_MODALFRAME for a dialog but a control's own style bit for a child.
    HWND plain = Child(top, 1, 0, 0, 100, 20, WS_VISIBLE | 0x80);
    // A real WS_BORDER still counts on a child: 100 - 2 = 98 wide and 20 - 2 = 18 high.
    HWND bordered = Child(top, 2, 0, 0, 100, 20, WS_VISIBLE | WS_BORDER);
    RECT r;
    GetClientRect(plain, &r);
    EXPECT_EQ(r.right, 100);
    GetClientRect(bordered, &r);
    EXPECT_EQ(r.right, 98);
    EXPECT_EQ(r.bottom, 18);
}

TEST_F(Geometry, MovingTellsTheWindowAndChildrenMoveWithTheirParent)
{
    HWND top = Popup(0, 0, 200, 200);
    HWND child = Child(top, 1, 10, 10, 20, 20);
    // Dropping what creation logged makes the counts of one below stand for the MoveWindow call
    // alone.
    Log.clear();
    EXPECT_TRUE(MoveWindow(top, 50, 60, 300, 250, TRUE));
    ASSERT_EQ(Of(top, WM_MOVE).size(), 1u);
    EXPECT_EQ(Of(top, WM_MOVE)[0].lParam, MAKELPARAM(50, 60));
    ASSERT_EQ(Of(top, WM_SIZE).size(), 1u);
    // WM_SIZE carries the client size. It equals the window size here, which holds for a popup
    // without a frame.
    EXPECT_EQ(Of(top, WM_SIZE)[0].lParam, MAKELPARAM(300, 250));
    RECT r;
    GetWindowRect(child, &r);
    // The child keeps its place in the parent, so its screen corner follows: 50 + 10 = 60 and 60 +
    // 10 = 70. It now covers x 60 to 79 and y 70 to 89.
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 70);
    POINT inChild{65, 75};
    EXPECT_EQ(WindowFromPoint(inChild), child);
    POINT inTop{200, 200};
    EXPECT_EQ(WindowFromPoint(inTop), top);
    // This point was inside the parent before the move, so a hit here would mean the old rectangle
    // was still in use.
    POINT outside{10, 10};
    EXPECT_EQ(WindowFromPoint(outside), 0);
    // A disabled child lets the point fall to its parent.
    EnableWindow(child, FALSE);
    EXPECT_EQ(WindowFromPoint(inChild), top);
}

TEST_F(Geometry, TopMostWindowsStayAboveTheRest)
{
    HWND saver = CreateWindowEx(WS_EX_TOPMOST, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0,
                                kInstance, nullptr);
    // Created after the top-most window and overlapping it, this one would cover it if creation
    // order alone decided.
    HWND later = Popup(10, 10, 100, 100);
    HWND prompt = Popup(300, 200, 100, 100, WS_VISIBLE, saver);
    POINT atLater{50, 50};
    EXPECT_EQ(WindowFromPoint(atLater), saver);
    // Raising an ordinary window moves it to the front of the ordinary ones, still below the
    // top-most group.
    BringWindowToTop(later);
    EXPECT_EQ(WindowFromPoint(atLater), saver);
    POINT atPrompt{350, 250};
    EXPECT_EQ(WindowFromPoint(atPrompt), prompt) << "an owned window stays above its top-most owner";
    // GW_HWNDFIRST gives the front of the z-order, so the hit test and the window list must agree
    // on who is first.
    EXPECT_EQ(GetWindow(saver, GW_HWNDFIRST), prompt);
}

TEST_F(Geometry, ScreenMetricsComeFromThePresentation)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), 0);
    // The same 20 pixels are what a caption takes from the client area in the frame cases.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, 640);
    EXPECT_EQ(desktop.bottom, 480);
    // The desktop has a handle and a rectangle like other windows, but it cannot be destroyed and
    // is not counted among the live ones.
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
}

TEST_F(Geometry, FindWindowMatchesClassAndTitleWithoutCase)
{
    HWND a = CreateWindow("Recorder", "Tormalin", WS_POPUP, 0, 0, 5, 5, 0, 0, kInstance, nullptr);
    EXPECT_EQ(FindWindow("recorder", "TORMALIN"), a);
    // A null class or title matches anything, so either one alone is enough to find the window.
    EXPECT_EQ(FindWindow(nullptr, "Tormalin"), a);
    EXPECT_EQ(FindWindow("Recorder", nullptr), a);
    // The first argument is compared with the class name alone; a string that matches the title
    // does not help there.
    EXPECT_EQ(FindWindow("Tormalin", "Tormalin"), 0);
    HWND child = Child(a, 1, 0, 0, 5, 5);
    SetWindowText(child, "inner");
    EXPECT_EQ(FindWindow(nullptr, "inner"), 0) << "only top-level windows";
}

TEST_F(Geometry, AnotherProgramsWindowIsFoundAndReachedThroughTheHooks)
{
    // One call of the send hook. The lParam is left out because the test does not check it.
    struct Sent {
        uint64_t window;
        UINT msg;
        WPARAM wParam;
    };
    std::vector<Sent> sent;
    platform::ForeignWindowHooks hooks;
    // Zero means no such window. Both names are tested for null before lstrcmp, since FindWindow
    // may be called with either one missing.
    hooks.find = [](LPCSTR cls, LPCSTR title) -> uint64_t {
        return cls && title && lstrcmp(cls, "Tormalin") == 0 && lstrcmp(title, "Tormalin") == 0 ? 0x2A00001 : 0;
    };
    hooks.send = [&](uint64_t window, UINT msg, WPARAM wParam, LPARAM) {
        sent.push_back({window, msg, wParam});
        return true;
    };
    platform::InstallForeignWindowHooks(hooks);
    EXPECT_EQ(FindWindow("Tormalin", "Other"), 0);
    // The hook's number does not come back as the handle to use elsewhere; the layer gives out a
    // window handle of its own, and messages to that handle are sent on under the hook's number.
    HWND companion = FindWindow("Tormalin", "Tormalin");
    ASSERT_NE(companion, 0);
    EXPECT_EQ(FindWindow("Tormalin", "Tormalin"), companion) << "one stand-in per window";
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    // The hook's true comes back to the caller as TRUE.
    EXPECT_EQ(SendMessage(companion, WM_COMMAND, 1000, 0), TRUE);
    // A posted message goes through the same send hook at once: both calls are recorded although
    // no message loop has run.
    EXPECT_TRUE(PostMessage(companion, WM_COMMAND, 1001, 0));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].window, 0x2A00001u);
    EXPECT_EQ(sent[0].msg, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(sent[1].wParam, 1001);
    // Our own window of the same name comes first.
    HWND own = CreateWindow("Recorder", "Tormalin", WS_POPUP, 0, 0, 5, 5, 0, 0, kInstance, nullptr);
    EXPECT_EQ(FindWindow(nullptr, "Tormalin"), own);
    // The send hook refers to the local vector, so it must not stay installed after the test
    // returns.
    platform::InstallForeignWindowHooks({});
}

TEST_F(Geometry, RectangleHelpersKeepTheirEdgeCases)
{
    // Right and bottom edges are exclusive. a covers x 0 to 9 and c starts at x 10, so they share
    // an edge but no pixel.
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, c{10, 0, 20, 10}, out;
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.right, 10);
    EXPECT_FALSE(IntersectRect(&out, &a, &c)) << "touching edges do not overlap";
    // A failed intersection still writes its output: the result of the earlier call is replaced by
    // an empty rectangle.
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(UnionRect(&out, &a, &c));
    EXPECT_EQ(out.right, 20);
    POINT corner{10, 10}, inside{9, 9};
    EXPECT_FALSE(PtInRect(&a, corner));
    EXPECT_TRUE(PtInRect(&a, inside));
    // Inflating moves every edge outwards, giving (-2, -3, 12, 13). The offset by the same amounts
    // then gives (0, 0, 14, 16).
    InflateRect(&a, 2, 3);
    EXPECT_EQ(a.left, -2);
    EXPECT_EQ(a.bottom, 13);
    OffsetRect(&a, 2, 3);
    RECT back{0, 0, 14, 16};
    EXPECT_TRUE(EqualRect(&a, &back));
    SetRectEmpty(&a);
    EXPECT_TRUE(IsRectEmpty(&a));
}

using SystemMenu = UserTest;

// Flattens the menu to its command numbers, with 0 for a separator, so order and grouping can be
// compared in one step. Greyed items are listed like the others.
std::vector<UINT> Commands(HWND h)
{
    std::vector<UINT> out;
    for (const auto& item : platform::SystemMenuItems(h)) out.push_back(item.separator ? 0 : item.command);
    return out;
}

TEST_F(SystemMenu, TheDefaultItemsFollowTheFrame)
{
    HWND box = CreateWindow("Recorder", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 50, 50, 0, 0,
                            kInstance, nullptr);
    HWND window = CreateWindow("Recorder", "", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 50, 50,
                               0, 0, kInstance, nullptr);
    HWND bare = Popup(0, 0, 50, 50, 0);
    const std::vector<UINT> boxItems = {SC_MOVE, SC_CLOSE, 0, SC_TASKLIST};
    EXPECT_EQ(Commands(box), boxItems);
    // The sizing frame brings in the restore, size, minimize and maximize items. They are listed
    // even though the style has neither a minimize nor a maximize box.
    const std::vector<UINT> windowItems = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
                                           0,          SC_CLOSE, 0,      SC_TASKLIST};
    EXPECT_EQ(Commands(window), windowItems);
    // Without WS_SYSMENU there are no items and no menu handle either.
    EXPECT_TRUE(Commands(bare).empty());
    EXPECT_EQ(GetSystemMenu(bare, FALSE), 0);
    HMENU menu = GetSystemMenu(window, FALSE);
    // The window is in its normal state, so there is nothing to restore, while sizing stays
    // available.
    EXPECT_EQ(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(platform::SystemMenuItems(box)[1].text, "&Close\tAlt+F4");
}

TEST_F(SystemMenu, ItemsAreGreyedByCommandOrPositionAndRevertToTheDefault)
{
    HWND box = CreateWindow("Recorder", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 50, 50, 0, 0,
                            kInstance, nullptr);
    HMENU menu = GetSystemMenu(box, FALSE);
    ASSERT_NE(menu, 0);
    // Asking again without reverting gives the same handle, so earlier changes are kept.
    EXPECT_EQ(GetSystemMenu(box, FALSE), menu);
    // EnableMenuItem returns the state before the call, which is why greying reports MF_ENABLED
    // here and enabling reports the greyed flags below.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED), MF_ENABLED);
    EXPECT_FALSE(platform::SystemCommandEnabled(box, SC_CLOSE));
    // Position 1 is SC_CLOSE in this menu, so this undoes by position what was done by command.
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_ENABLED), MF_GRAYED | MF_DISABLED);
    EXPECT_TRUE(platform::SystemCommandEnabled(box, SC_CLOSE));
    // Greys SC_MOVE, at position 0, so that the revert below has a change to take back.
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 0xF999, MF_BYCOMMAND | MF_GRAYED), -1);
    // The menu has four items, so position 9 is past the end. GetMenuState returns an unsigned
    // value, hence the cast of -1.
    EXPECT_EQ(GetMenuState(menu, 9, MF_BYPOSITION), static_cast<UINT>(-1));
    // Passing TRUE throws the changed copy away; the old handle no longer finds any item and must
    // be fetched again.
    GetSystemMenu(box, TRUE);
    EXPECT_TRUE(platform::SystemCommandEnabled(box, SC_MOVE));
    EXPECT_EQ(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "the copy is gone";
}

using Painting = UserTest;

TEST_F(Painting, ShownWindowsPaintTheirBackgroundOverTheDesktopAndChildrenOverParents)
{
    Register("Red", 0, CreateSolidBrush(RGB(255, 0, 0)));
    Register("Blue", 0, CreateSolidBrush(RGB(0, 0, 255)));
    HWND top = Popup(100, 100, 200, 150, WS_VISIBLE, 0, "Red");
    Child(top, 1, 20, 20, 40, 30, WS_VISIBLE, "Blue");
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(50, 50), 0x008080u) << "the desktop";
    // The colours read differently on each side: RGB keeps red in the low byte, while a screen
    // pixel has it in the high one.
    EXPECT_EQ(headless::ScreenPixel(110, 110), 0xFF0000u);
    EXPECT_EQ(headless::ScreenPixel(125, 125), 0x0000FFu);
    // The child covers x 120 to 159 and y 120 to 149 on the screen, so this is its last pixel and
    // the next check is the first one outside.
    EXPECT_EQ(headless::ScreenPixel(159, 149), 0x0000FFu);
    EXPECT_EQ(headless::ScreenPixel(160, 150), 0xFF0000u);

    // Repainting the parent paints the child again on top of it.
    InvalidateRect(top, nullptr, TRUE);
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(125, 125), 0x0000FFu);

    // A moved child leaves its parent's background behind.
    MoveWindow(GetWindow(top, GW_CHILD), 100, 20, 40, 30, TRUE);
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(125, 125), 0xFF0000u);
    EXPECT_EQ(headless::ScreenPixel(205, 125), 0x0000FFu);

    ShowWindow(top, SW_HIDE);
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(110, 110), 0x008080u);
}

TEST_F(Painting, AHugeWindowGetsABoundedSurface)
{
    Register("Red", 0, CreateSolidBrush(RGB(255, 0, 0)));
    HWND huge = Popup(-16000, -16000, 32000, 32000, WS_VISIBLE, 0, "Red");
    ASSERT_NE(huge, 0);
    headless::RunPending();
    platform::gdi::WindowDcTarget target;
    ASSERT_TRUE(platform::GetWindowDrawTarget(huge, true, target));
    // The drawing surface stops at 8192 on each side, while the window keeps the full 32000 it was
    // given.
    EXPECT_EQ(target.surface->width, 8192);
    EXPECT_EQ(target.surface->height, 8192);
    RECT r;
    GetWindowRect(huge, &r);
    EXPECT_EQ(r.right - r.left, 32000);
}

TEST_F(Painting, AHiddenChildDrawsNothing)
{
    Register("Red", 0, CreateSolidBrush(RGB(255, 0, 0)));
    HWND top = Popup(0, 0, 100, 100, WS_VISIBLE, 0, "Red");
    // Without WS_VISIBLE the child is hidden from the start. It would cover x and y 10 to 29,
    // which includes the pixel checked below.
    HWND child = Child(top, 1, 10, 10, 20, 20, 0);
    headless::RunPending();
    // Drawing through the DC of a hidden window is allowed, but must not reach the screen.
    HDC dc = GetDC(child);
    RECT all{0, 0, 20, 20};
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    ReleaseDC(child, dc);
    headless::RunPending();
    EXPECT_EQ(headless::ScreenPixel(15, 15), 0xFF0000u);
}

}  // namespace
