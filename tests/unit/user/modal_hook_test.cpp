// The modal loop and the message-filter hooks that see its messages.
#include "tests/unit/user/user_fixture.h"

#include "platform/user/modal_loop.h"

using namespace user_test;

namespace {

// What the hooks were called with, in order. SecondHook adds 100 to its code so that entries from
// the two can be told apart.
std::vector<std::pair<int, UINT>> HookSaw;
// The hook that was installed before each one, as SetWindowsHook returned it. DefHookProc takes
// the address and uses it to pass a message on.
HOOKPROC NextAfterFirst = nullptr;
HOOKPROC NextAfterSecond = nullptr;

// The hook procedures are plain functions and can share state only through globals, so that state
// is cleared before each test.
class ModalLoop : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        HookSaw.clear();
        NextAfterFirst = nullptr;
        NextAfterSecond = nullptr;
    }
};

// Answers F1 itself, as the program's help hook does.
LRESULT FirstHook(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    HookSaw.emplace_back(code, msg->message);
    // A nonzero answer means the message is taken. Returning here without DefHookProc also keeps
    // it from any older hook.
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) return 1;
    return DefHookProc(code, wParam, lParam, &NextAfterFirst);
}

LRESULT SecondHook(int code, WPARAM wParam, LPARAM lParam)
{
    HookSaw.emplace_back(code + 100, reinterpret_cast<const MSG*>(lParam)->message);
    return DefHookProc(code, wParam, lParam, &NextAfterSecond);
}

TEST_F(ModalLoop, OtherWindowsKeepGettingTheirTimerTicks)
{
    HWND saver = Popup(0, 0, 640, 480);
    HWND box = Popup(100, 100, 200, 100, WS_VISIBLE, saver);
    int ticks = 0;
    Answer = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == saver && msg == WM_TIMER) ++ticks;
        return std::nullopt;
    };
    SetTimer(saver, 200, 50, nullptr);
    // The loop runs for the box, yet the ticks go to its owner. Three ticks of 50 ms end it at
    // exactly 150, so it neither stalls nor runs past the condition.
    EXPECT_TRUE(platform::RunModalLoop(box, [&] { return ticks == 3; }, MSGF_DIALOGBOX, nullptr));
    EXPECT_EQ(headless::Now(), 150u);
}

TEST_F(ModalLoop, TheHookSeesEachMessageFirstAndWhatItAnswersGoesNoFurther)
{
    HWND box = Popup(0, 0, 100, 100);
    // Clears what creating the window left waiting, so the hook sees just the messages posted
    // below.
    headless::RunPending();
    EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, FirstHook), nullptr);
    bool ended = false;
    Answer = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == box && msg == WM_USER) ended = true;
        return std::nullopt;
    };
    Log.clear();
    // F1 is answered by the hook and goes no further. The 'A' passes, is translated into a
    // WM_CHAR, and reaches the window.
    PostMessage(box, WM_KEYDOWN, VK_F1, 0);
    PostMessage(box, WM_KEYDOWN, 'A', 0);
    PostMessage(box, WM_USER, 0, 0);
    platform::RunModalLoop(box, [&] { return ended; }, MSGF_DIALOGBOX, nullptr);

    // The character of the key that went through comes through the hook as well.
    const std::vector<std::pair<int, UINT>> expected = {
        {MSGF_DIALOGBOX, WM_KEYDOWN}, {MSGF_DIALOGBOX, WM_KEYDOWN}, {MSGF_DIALOGBOX, WM_CHAR}, {MSGF_DIALOGBOX, WM_USER}};
    EXPECT_EQ(HookSaw, expected);
    auto keys = Of(box, WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, 'A');
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
    // A hook can be removed once; a second removal finds nothing and says so.
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
}

TEST_F(ModalLoop, APreprocessorThatHandlesAMessageKeepsItFromTheWindow)
{
    HWND box = Popup(0, 0, 100, 100);
    headless::RunPending();
    Log.clear();
    PostMessage(box, WM_USER + 1, 0, 0);
    PostMessage(box, WM_USER + 2, 0, 0);
    int taken = 0;
    // Both messages are counted, but true is returned for the first alone. The second is still
    // delivered although it meets the end condition, so the loop has to finish a message before it
    // stops.
    platform::RunModalLoop(box, [&] { return taken == 2; }, MSGF_DIALOGBOX, [&](MSG& msg) {
        ++taken;
        return msg.message == WM_USER + 1;
    });
    EXPECT_TRUE(Of(box, WM_USER + 1).empty());
    EXPECT_EQ(Of(box, WM_USER + 2).size(), 1u);
}

TEST_F(ModalLoop, HooksChainNewestFirstAndARemovedHookIsSkipped)
{
    NextAfterFirst = SetWindowsHook(WH_MSGFILTER, FirstHook);
    NextAfterSecond = SetWindowsHook(WH_MSGFILTER, SecondHook);
    EXPECT_EQ(NextAfterSecond, FirstHook);
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F1;
    // SecondHook is newest and runs first. It passes the F1 on through NextAfterSecond to
    // FirstHook, whose 1 travels back as the result.
    EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX)) << "the first hook answers through the second";
    const std::vector<std::pair<int, UINT>> both = {{100 + MSGF_DIALOGBOX, WM_KEYDOWN}, {MSGF_DIALOGBOX, WM_KEYDOWN}};
    EXPECT_EQ(HookSaw, both);

    HookSaw.clear();
    // NextAfterSecond still points at FirstHook, so passing on must check that the hook is still
    // installed instead of trusting the saved pointer.
    UnhookWindowsHook(WH_MSGFILTER, FirstHook);
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    const std::vector<std::pair<int, UINT>> second = {{100 + MSGF_DIALOGBOX, WM_KEYDOWN}};
    EXPECT_EQ(HookSaw, second);
    UnhookWindowsHook(WH_MSGFILTER, SecondHook);
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
}

TEST_F(ModalLoop, AQuitEndsTheLoopAndIsPostedAgainForTheLoopOutside)
{
    HWND box = Popup(0, 0, 100, 100);
    PostQuitMessage(4);
    // False tells a quit apart from a normal end.
    EXPECT_FALSE(platform::RunModalLoop(box, [] { return false; }, MSGF_DIALOGBOX, nullptr));
    MSG msg;
    // The loop took the WM_QUIT, so it has to be posted again with its exit code, or the outer
    // loop would wait on.
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 4);
}

TEST_F(ModalLoop, EndsWhenItsBoxIsDestroyed)
{
    HWND box = Popup(0, 0, 100, 100);
    PostMessage(box, WM_CLOSE, 0, 0);
    // The condition never becomes true; the close destroys the box, and that counts as a normal
    // end.
    EXPECT_TRUE(platform::RunModalLoop(box, [] { return false; }, MSGF_DIALOGBOX, nullptr));
    EXPECT_FALSE(IsWindow(box));
}

}  // namespace
