// The queue: posting, filters, quitting, registered messages, timers on the virtual clock
// and painting made on demand.
#include "tests/unit/user/user_fixture.h"

#include <stdexcept>

using namespace user_test;

namespace {

using Queue = UserTest;

// Both ends matter: nothing fires at 0, and the tick due exactly at 500 is still inside
// RunFor(500), which makes ten.
TEST_F(Queue, TimersFireAtTheirPeriodOnTheVirtualClock)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    std::vector<uint32_t> times;
    Answer = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_TIMER && wParam == 7) times.push_back(headless::Now());
        return std::nullopt;
    };
    ASSERT_NE(SetTimer(h, 7, 50, nullptr), 0u);
    headless::RunFor(500);
    const std::vector<uint32_t> expected = {50, 100, 150, 200, 250, 300, 350, 400, 450, 500};
    EXPECT_EQ(times, expected);
}

TEST_F(Queue, ALateTimerFiresOnceAndKeepsItsBeat)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    SetTimer(h, 1, 100, nullptr);
    // Moves the clock without handling messages, so the ticks due from 100 to 1000 are all missed.
    // They are merged into one WM_TIMER.
    headless::Advance(1030);
    headless::RunPending();
    EXPECT_EQ(Of(h, WM_TIMER).size(), 1u);
    // The clock is at 1090. Had the late tick restarted the period at 1030, the next would come at
    // 1130; keeping the beat puts it at 1100.
    headless::Advance(60);
    headless::RunPending();
    EXPECT_EQ(Of(h, WM_TIMER).size(), 1u) << "the next one is due at 1100";
    headless::Advance(10);
    headless::RunPending();
    EXPECT_EQ(Of(h, WM_TIMER).size(), 2u);
}

TEST_F(Queue, SettingATimerAgainRestartsItsPeriod)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    SetTimer(h, 3, 100, nullptr);
    headless::Advance(90);
    // Setting the same number again at 90 moves the due time from 100 to 190. So nothing has come
    // at 110, and one tick comes at 190.
    EXPECT_EQ(SetTimer(h, 3, 100, nullptr), 3u);
    headless::Advance(20);
    headless::RunPending();
    EXPECT_TRUE(Of(h, WM_TIMER).empty());
    headless::Advance(80);
    headless::RunPending();
    EXPECT_EQ(Of(h, WM_TIMER).size(), 1u);
    EXPECT_TRUE(KillTimer(h, 3));
    headless::RunFor(1000);
    EXPECT_EQ(Of(h, WM_TIMER).size(), 1u);
    // The timer is already gone, so killing it again reports failure.
    EXPECT_FALSE(KillTimer(h, 3));
}

TEST_F(Queue, TimersNeedAWindowThatExists)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    DestroyWindow(h);
    EXPECT_EQ(SetTimer(h, 1, 100, nullptr), 0u);
    EXPECT_EQ(SetTimer(0x7777, 1, 100, nullptr), 0u);
}

TEST_F(Queue, AZeroPeriodFiresAtEveryMillisecond)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    ASSERT_NE(SetTimer(h, 2, 0, nullptr), 0u);
    headless::RunPending();
    EXPECT_TRUE(Of(h, WM_TIMER).empty()) << "not before the clock moves";
    // A period of 0 acts as 1 ms, which gives five ticks in 5 ms. A timer that was due at all
    // times would keep RunPending busy without end.
    headless::RunFor(5);
    EXPECT_EQ(Of(h, WM_TIMER).size(), 5u);
}

// The timer callback is a plain function without a context argument, so it counts in a global that
// the test resets.
int CallbackTicks = 0;
void CountTick(HWND, UINT msg, UINT, DWORD)
{
    if (msg == WM_TIMER) ++CallbackTicks;
}

TEST_F(Queue, ATimerWithACallbackCallsItInsteadOfTheWindow)
{
    CallbackTicks = 0;
    HWND h = Popup(0, 0, 10, 10, 0);
    SetTimer(h, 4, 10, CountTick);
    // Without a window the number passed in is not used; the returned one identifies the timer and
    // is needed to kill it.
    const UINT windowless = SetTimer(0, 0, 10, CountTick);
    EXPECT_NE(windowless, 0u);
    headless::RunFor(30);
    // Two timers with a 10 ms period each fire three times in 30 ms.
    EXPECT_EQ(CallbackTicks, 6);
    EXPECT_TRUE(Of(h, WM_TIMER).empty());
    EXPECT_TRUE(KillTimer(0, windowless));
}

TEST_F(Queue, GetMessageWaitsForTheNextTimerByRunningTheClock)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    headless::RunPending();
    SetTimer(h, 5, 250, nullptr);
    MSG msg;
    // The queue is empty, so the wait itself moves the virtual clock from 0 to 250, where the
    // timer is due.
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, h);
    EXPECT_EQ(headless::Now(), 250u);
    EXPECT_EQ(GetMessageTime(), 250u);
}

TEST_F(Queue, AWaitThatNothingCanEndFailsLoudly)
{
    Popup(0, 0, 10, 10, 0);
    headless::RunPending();
    MSG msg;
    // With no timer, no message and no idle handler, the clock could run forever without ending
    // the wait, so an exception is thrown instead of hanging.
    EXPECT_THROW(GetMessage(&msg, 0, 0, 0), std::runtime_error);
    headless::SetIdleHandler([] { return headless::IdleAction::Stuck; });
    // This timer could end the wait, but the handler's Stuck answer is final and the wait still
    // throws.
    SetTimer(0, 0, 10, nullptr);
    EXPECT_THROW(WaitMessage(), std::runtime_error);
}

TEST_F(Queue, TheIdleHandlerActsWhenTheProgramWaits)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    headless::RunPending();
    int calls = 0;
    // The handler is asked once the queue is empty. Its posted message ends the wait, so it is not
    // called a second time.
    headless::SetIdleHandler([&] {
        ++calls;
        PostMessage(h, WM_USER + 3, 0, 0);
        return headless::IdleAction::Continue;
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 3u);
    EXPECT_EQ(calls, 1);
}

TEST_F(Queue, FiltersPickByWindowAndRange)
{
    HWND a = Popup(0, 0, 10, 10, 0), b = Popup(0, 0, 10, 10, 0);
    headless::RunPending();
    PostMessage(a, WM_USER, 1, 0);
    PostMessage(b, WM_USER + 1, 2, 0);
    PostMessage(a, WM_USER + 2, 3, 0);
    MSG msg;
    // Takes the message for b from between the two for a, which stay queued in their order.
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2);
    // PM_NOREMOVE leaves the message in place, so it is read again by the last GetMessage, after
    // the older one.
    ASSERT_TRUE(PeekMessage(&msg, 0, WM_USER + 2, WM_USER + 5, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 3);
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 1);
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 3);
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
    // An unknown window gives -1, not FALSE. A loop that tests for nonzero alone would take this
    // for a message.
    EXPECT_EQ(GetMessage(&msg, 0x7777, 0, 0), -1);
}

TEST_F(Queue, QuitComesAfterWhatWasPostedBeforeIt)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    headless::RunPending();
    PostMessage(h, WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG msg;
    EXPECT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    // GetMessage returns FALSE for WM_QUIT but still fills in the message, which is where the exit
    // code is read.
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(Queue, MessagesPostedToADestroyedWindowAreDropped)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    headless::RunPending();
    PostMessage(h, WM_USER, 0, 0);
    // Destroying the window also removes its waiting messages, so none is left to be sent to a
    // dead handle.
    DestroyWindow(h);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(Queue, RegisteredMessagesShareANumberPerNameWhateverItsCase)
{
    const UINT a = RegisterWindowMessage("ScreenSaver.quoravel");
    // Registered messages start at 0xC000, clear of the WM_USER range that programs number
    // themselves.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("SCREENSAVER.QUORAVEL"), a);
    const UINT b = RegisterWindowMessage("Other");
    EXPECT_GE(b, 0xC000u);
    EXPECT_NE(b, a);
    // A missing or empty name gets no number; 0 reports the failure.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST_F(Queue, PaintIsMadeOnceForManyInvalidationsAndStopsWhenValidated)
{
    HWND h = Popup(0, 0, 100, 100);
    headless::RunPending();
    Log.clear();
    // The two areas are merged into one bounding rectangle, (0, 0) to (60, 60), and painted with a
    // single WM_PAINT.
    RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, FALSE);
    RECT painted{};
    Answer = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        // BeginPaint marks the area as valid. Without it the window would stay invalid and
        // WM_PAINT would be made again and again.
        BeginPaint(hwnd, &ps);
        painted = ps.rcPaint;
        EndPaint(hwnd, &ps);
        return 0;
    };
    headless::RunPending();
    EXPECT_EQ(Of(h, WM_PAINT).size(), 1u);
    EXPECT_TRUE(Of(h, WM_ERASEBKGND).empty()) << "nothing asked for erasing";
    EXPECT_EQ(painted.left, 0);
    EXPECT_EQ(painted.bottom, 60);
    // TRUE asks for erasing, so the next BeginPaint sends the WM_ERASEBKGND that was absent the
    // first time.
    InvalidateRect(h, nullptr, TRUE);
    headless::RunPending();
    EXPECT_EQ(Of(h, WM_PAINT).size(), 2u);
    EXPECT_EQ(Of(h, WM_ERASEBKGND).size(), 1u);
}

TEST_F(Queue, UpdateWindowPaintsAtOnceParentBeforeChild)
{
    HWND top = Popup(0, 0, 100, 100);
    HWND child = Child(top, 1, 10, 10, 20, 20);
    headless::RunPending();
    Log.clear();
    InvalidateRect(top, nullptr, TRUE);
    // The paints are delivered inside this call, with no message loop, and nothing is left for the
    // queue to make afterwards.
    UpdateWindow(top);
    const std::vector<std::pair<HWND, UINT>> expected = {{top, WM_PAINT}, {child, WM_PAINT}};
    EXPECT_EQ(Sequence({WM_PAINT}), expected) << "the parent's painting covers the child, so the child paints again";
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
}

}  // namespace
