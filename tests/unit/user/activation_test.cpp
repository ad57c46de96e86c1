// Activation and focus: their order, refusal, and where they go when a window leaves.
#include "tests/unit/user/user_fixture.h"

using namespace user_test;

namespace {

using Activation = UserTest;

// Drives activation through window calls, system commands and injected display events, then checks
// two things: who is active and focused, and which messages told the windows so. The fixture
// records messages in Log, which Sequence filters across windows in order and Of filters for one
// window. Tests clear Log after their setup where creation messages would blur the result. A test
// that needs a window to object sets Answer, whose value replaces the normal reply, while an empty
// optional lets the message through.
TEST_F(Activation, MessagesComeInThePlatformsOrder)
{
    // Style 0 leaves out WS_VISIBLE, so neither window is activated at creation and the first
    // ShowWindow finds no active window.
    HWND a = Popup(0, 0, 100, 100, 0);
    HWND b = Popup(200, 0, 100, 100, 0);
    Log.clear();
    ShowWindow(a, SW_SHOWNORMAL);
    using Step = std::pair<HWND, UINT>;
    // The application itself becomes active here, so the still hidden b is told too. Nothing was
    // active before, so no window gets a deactivating message.
    const std::vector<Step> first = {{a, WM_ACTIVATEAPP}, {b, WM_ACTIVATEAPP}, {a, WM_NCACTIVATE},
                                     {a, WM_ACTIVATE},    {a, WM_SETFOCUS}};
    EXPECT_EQ(Sequence({WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}), first);

    Log.clear();
    ShowWindow(b, SW_SHOWNORMAL);
    // The application is already active, so WM_ACTIVATEAPP is absent. The focus moves only after
    // both windows have heard of the activation change.
    const std::vector<Step> second = {{a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {b, WM_NCACTIVATE},
                                      {b, WM_ACTIVATE},   {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
    EXPECT_EQ(Sequence({WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}), second);
    EXPECT_EQ(Of(a, WM_NCACTIVATE)[0].wParam, FALSE);
    EXPECT_EQ(Of(a, WM_ACTIVATE)[0].wParam, WA_INACTIVE);
    // The low word of lParam names the other window of the pair: the one gaining for a, the one
    // losing for b.
    EXPECT_EQ(LOWORD(Of(a, WM_ACTIVATE)[0].lParam), b);
    EXPECT_EQ(LOWORD(Of(b, WM_ACTIVATE)[0].lParam), a);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(Activation, AWindowThatRefusesToLetGoStaysActive)
{
    HWND saver = Popup(0, 0, 640, 480);
    Answer = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Zero in reply to a deactivating WM_NCACTIVATE is the refusal; activating ones pass
        // through.
        if (h == saver && msg == WM_NCACTIVATE && !wParam) return 0;
        return std::nullopt;
    };
    Log.clear();
    HWND box = Popup(100, 100, 100, 100, WS_VISIBLE, saver);
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetActiveWindow(), saver);
    EXPECT_EQ(GetFocus(), saver);
    // The refusal ends the change before WM_ACTIVATE is sent, so the saver never hears that it was
    // about to lose.
    EXPECT_TRUE(Of(saver, WM_ACTIVATE).empty());
    // The return value is the previously active window, or 0 when the change was refused.
    EXPECT_EQ(SetActiveWindow(box), 0);
    EXPECT_EQ(GetActiveWindow(), saver);
    // Once it lets go, the box can take the activation.
    Answer = nullptr;
    EXPECT_EQ(SetActiveWindow(box), saver);
    EXPECT_EQ(GetActiveWindow(), box);
}

TEST_F(Activation, FocusOnAChildOfAnInactiveWindowActivatesItFirst)
{
    HWND a = Popup(0, 0, 100, 100);
    HWND b = Popup(200, 0, 100, 100, 0);
    HWND edit = Child(b, 1, 10, 10, 50, 20);
    SetActiveWindow(a);
    Log.clear();
    EXPECT_EQ(SetFocus(edit), a);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), edit);
    auto order = Sequence({WM_ACTIVATE, WM_SETFOCUS});
    // Both windows' WM_ACTIVATE and the edit's WM_SETFOCUS make three. Activating b may also give
    // b the focus for a moment, so only the last entry is fixed.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.back(), std::make_pair(edit, static_cast<UINT>(WM_SETFOCUS)));
    EXPECT_EQ(Of(edit, WM_SETFOCUS).size(), 1u);
}

TEST_F(Activation, DestroyingTheActiveBoxActivatesItsOwner)
{
    HWND first = Popup(0, 0, 100, 100);
    HWND owner = Popup(200, 0, 100, 100);
    HWND later = Popup(400, 0, 100, 100);
    // Each visible popup becomes active as it is created, so the stack from the top is box, later,
    // owner, first. Going by z-order alone would pick later once the box is gone.
    HWND box = Popup(220, 20, 50, 50, WS_VISIBLE, owner);
    EXPECT_EQ(GetActiveWindow(), box);
    DestroyWindow(box);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    // Without an owner the next window in z-order takes over.
    DestroyWindow(owner);
    EXPECT_EQ(GetActiveWindow(), later);
    ShowWindow(later, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(Activation, DisablingTheFocusWindowTakesTheFocusAway)
{
    HWND top = Popup(0, 0, 200, 200);
    HWND edit = Child(top, 1, 10, 10, 50, 20);
    SetFocus(edit);
    SetCapture(edit);
    Log.clear();
    // EnableWindow returns whether the window was disabled before the call, hence FALSE here and
    // TRUE at the end.
    EXPECT_FALSE(EnableWindow(edit, FALSE));
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(Of(edit, WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(Of(edit, WM_ENABLE).size(), 1u);
    headless::PressKey('K');
    headless::RunPending();
    EXPECT_TRUE(Of(edit, WM_KEYDOWN).empty());
    // With no focus window, the key goes to the active window.
    EXPECT_EQ(Of(top, WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(EnableWindow(edit, TRUE)) << "it was disabled";
}

TEST_F(Activation, HidingTheFocusWindowTakesTheFocusAway)
{
    HWND top = Popup(0, 0, 200, 200);
    HWND edit = Child(top, 1, 10, 10, 50, 20);
    SetFocus(edit);
    ShowWindow(edit, SW_HIDE);
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(Activation, NextAndPreviousWindowCycleThroughTheTopLevelWindows)
{
    // The last one created is on top, so the order is c, b, a. Three steps forward come round to
    // c, and one step back from there wraps to a.
    HWND a = Popup(0, 0, 50, 50), b = Popup(100, 0, 50, 50), c = Popup(200, 0, 50, 50);
    EXPECT_EQ(GetActiveWindow(), c);
    SendMessage(c, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), b);
    SendMessage(b, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), a);
    SendMessage(a, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), c);
    SendMessage(c, WM_SYSCOMMAND, SC_PREVWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), a);
    SendMessage(a, WM_SYSCOMMAND, SC_TASKLIST, 0);
    EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(Activation, LosingTheApplicationsFocusDeactivatesUnlessRefused)
{
    HWND menu = Popup(200, 0, 50, 50, 0);
    HWND top = Popup(0, 0, 100, 100);
    ShowWindow(menu, SW_SHOWNA);
    // The display giving the keyboard to a window shown without activation changes nothing.
    platform::RawEvent toMenu;
    toMenu.kind = platform::RawEventKind::FocusGained;
    toMenu.window = menu;
    headless::Inject(toMenu);
    headless::RunPending();
    EXPECT_EQ(GetActiveWindow(), top);

    platform::RawEvent lost;
    lost.kind = platform::RawEventKind::FocusLost;
    lost.window = top;
    headless::Inject(lost);
    headless::RunPending();
    EXPECT_EQ(GetActiveWindow(), 0);
    // Log was not cleared, so entry 0 is the activation from creating top and entry 1 the loss
    // just injected. The event for menu added none.
    ASSERT_EQ(Of(top, WM_ACTIVATEAPP).size(), 2u);
    EXPECT_EQ(Of(top, WM_ACTIVATEAPP)[1].wParam, FALSE);

    platform::RawEvent gained;
    gained.kind = platform::RawEventKind::FocusGained;
    gained.window = top;
    headless::Inject(gained);
    headless::RunPending();
    EXPECT_EQ(GetActiveWindow(), top);

    Answer = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_NCACTIVATE && !wParam) return 0;
        return std::nullopt;
    };
    // The display has already moved the keyboard away, yet the refusal still keeps top active.
    headless::Inject(lost);
    headless::RunPending();
    EXPECT_EQ(GetActiveWindow(), top);
}

}  // namespace
