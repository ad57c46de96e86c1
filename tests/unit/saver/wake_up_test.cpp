// What wakes the saver without password protection: keys, buttons and mouse moves of
// more than 3 pixels; what does not: small moves, deactivation nearby, system commands.
#include "tests/support/program_run.h"

#include "host/winmain.h"

using namespace program_test;

namespace {

class WakeUp : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteFile("cookies.dat", CookieFileText({{"Hello there"}}));
        WriteSettings("");
    }

    // Where the pointer stands when the saver starts: its first move records the origin.
    // (Each call is a pointer move of its own, so a test makes only one.)
    static void StartPointerAt(int x, int y) { SetCursorPos(x, y); }

    // The saver is still there a tick later; then a key ends it.
    void ExpectStillRunningThenEnd()
    {
        Ticks(1);
        Then([] {
            EXPECT_TRUE(IsWindow(SaverWindow));
            headless::PressKey('A');
        });
    }
};

struct MoveCase {
    int x, y;
    bool wakes;
};

class MouseThreshold : public WakeUp, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MouseThreshold, WakesOnlyBeyondThreePixelsFromTheOrigin)
{
    StartPointerAt(100, 100);
    Then([] { headless::MovePointer(GetParam().x, GetParam().y); });
    if (!GetParam().wakes) ExpectStillRunningThenEnd();
    EXPECT_EQ(Run("/s"), 0);
}

INSTANTIATE_TEST_SUITE_P(Moves, MouseThreshold,
                         ::testing::Values(MoveCase{103, 100, false}, MoveCase{97, 100, false},
                                           MoveCase{101, 102, false}, MoveCase{100, 97, false},
                                           MoveCase{102, 102, true}, MoveCase{104, 100, true},
                                           MoveCase{98, 98, true}));

TEST_F(WakeUp, SmallMovesAddUpAgainstTheSameOrigin)
{
    StartPointerAt(100, 100);
    Then([] { headless::MovePointer(101, 100); });
    Then([] { headless::MovePointer(102, 100); });
    Then([] { headless::MovePointer(103, 100); });
    Ticks(1);
    Then([] {
        EXPECT_TRUE(IsWindow(SaverWindow));
        headless::MovePointer(104, 100);
    });
    EXPECT_EQ(Run("/s"), 0);
}

struct KeyCase {
    uint16_t key;
    bool alt;
};

class WakingKey : public WakeUp, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WakingKey, EndsTheSaver)
{
    Then([] { headless::PressKey(GetParam().key, false, false, GetParam().alt); });
    EXPECT_EQ(Run("/s"), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, WakingKey,
                         ::testing::Values(KeyCase{'A', false}, KeyCase{VK_SPACE, false}, KeyCase{VK_ESCAPE, false},
                                           KeyCase{VK_RETURN, false}, KeyCase{VK_F1, false},
                                           KeyCase{VK_MENU, false}, KeyCase{'X', true}, KeyCase{VK_F4, true}));

struct ButtonCase {
    int button;
    int x, y;
    int afterX, afterY;
};

class ButtonPress : public WakeUp, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonPress, EndsTheSaverAfterNudgingThePointer)
{
    const ButtonCase bc = GetParam();
    StartPointerAt(bc.x, bc.y);
    Then([&] { headless::ButtonDown(bc.button, bc.x, bc.y); });
    EXPECT_EQ(Run("/s"), 0);
    POINT pointer;
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, bc.afterX);
    EXPECT_EQ(pointer.y, bc.afterY);
}

// Away from the edges the pointer ends right of and above where it was; in the bottom-right
// corner, where it cannot go right, left of it.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonPress,
                         ::testing::Values(ButtonCase{1, 200, 200, 201, 199}, ButtonCase{2, 200, 200, 201, 199},
                                           ButtonCase{3, 50, 60, 51, 59}, ButtonCase{1, 639, 479, 638, 478}));

TEST_F(WakeUp, SystemCommandsThatWouldCloseOrRestartAreSwallowed)
{
    Then([] {
        EXPECT_EQ(SendMessage(SaverWindow, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
        EXPECT_EQ(SendMessage(SaverWindow, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
        // The saver stays active.
        EXPECT_EQ(SendMessage(SaverWindow, WM_NCACTIVATE, 0, 0), 0);
    });
    ExpectStillRunningThenEnd();
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(WakeUp, DeactivationNearTheOriginKeepsTheSaver)
{
    Then([] {
        // Before any mouse move a deactivation only records the origin.
        SendMessage(SaverWindow, WM_ACTIVATEAPP, 0, 0);
        SendMessage(SaverWindow, WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_TRUE(IsWindow(SaverWindow));
    });
    Then([] { headless::MovePointer(2, 1); });
    Then([] { SendMessage(SaverWindow, WM_ACTIVATE, WA_INACTIVE, 0); });
    ExpectStillRunningThenEnd();
    EXPECT_EQ(Run("/s"), 0);
}

// Once closing was allowed, input that comes before WM_CLOSE is handled returns 0 and
// closes nothing twice, and the window may be deactivated again.
TEST_F(WakeUp, InputAfterClosingWasAllowedReturnsZeroAndPostsNoSecondClose)
{
    Then([] {
        SendMessage(SaverWindow, WM_KEYDOWN, 'A', 0);
        const UINT triggers[] = {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        for (UINT msg : triggers) EXPECT_EQ(SendMessage(SaverWindow, msg, 'B', 0), 0) << msg;
        SetCursorPos(300, 300);
        EXPECT_EQ(SendMessage(SaverWindow, WM_MOUSEMOVE, 0, 0), 0);
        EXPECT_NE(SendMessage(SaverWindow, WM_NCACTIVATE, 0, 0), 0) << "deactivation is no longer refused";
        int closes = 0;
        MSG msg;
        while (PeekMessage(&msg, SaverWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE)) closes++;
        EXPECT_EQ(closes, 1);
        PostMessage(SaverWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run("/s"), 0);
}

}  // namespace
