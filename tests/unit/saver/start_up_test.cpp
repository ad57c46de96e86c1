// The program's start: the command tail picks the mode, a second saver and a missing
// cookie file end it at once, and every mode gives back what it took.
#include "tests/support/program_run.h"

#include "display/cookie_motion.h"
#include "display/cookie_render.h"
#include "display/saver_window.h"
#include "host/winmain.h"
#include "platform/include/platform_testing.h"

using namespace program_test;

namespace {

// Fixture for whole runs of the program. A test first queues its steps with Then and Ticks, then
// calls Run, which plays them while the program is up and returns its exit code. Anything a test
// wants to know about a live window must therefore be read inside a step.
class StartUp : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteFile("cookies.dat", CookieFileText({{"Hello there"}, {"Another", "cookie"}}));
        WriteSettings("");
    }
};

LRESULT PROBEHOOK(int code, WPARAM wParam, LPARAM lParam)
{
    (void)code;
    (void)wParam;
    (void)lParam;
    return 0;
}

// Whether a message-filter hook is installed: installing another one returns it.
bool MessageFilterHookInstalled()
{
    // SetWindowsHook hands back the hook that was installed before, so null means there was none.
    // The probe comes off again at once, which lets the same check be made both during a run and
    // after it.
    const HOOKPROC before = SetWindowsHook(WH_MSGFILTER, PROBEHOOK);
    UnhookWindowsHook(WH_MSGFILTER, PROBEHOOK);
    return before != nullptr;
}

struct TailCase {
    const char* tail;
    bool saver;
};

class CommandTail : public StartUp, public ::testing::WithParamInterface<TailCase> {};

// One step serves both modes: it notes the active window and its title while they exist, then
// sends the key that ends that mode. The exit code tells the modes apart, 0 for the saver and 1
// for the setup dialog.
TEST_P(CommandTail, SelectsTheSaverOrTheSetupDialog)
{
    const TailCase tc = GetParam();
    HWND seen = 0;
    std::string title;
    Then([&] {
        seen = GetActiveWindow();
        title = TextOf(seen);
        headless::PressKey(tc.saver ? 'A' : VK_ESCAPE);
    });
    int exitCode = Run(tc.tail);
    EXPECT_EQ(exitCode, tc.saver ? 0 : 1);
    if (tc.saver) {
        EXPECT_EQ(seen, SaverWindow);
        // Without this check the comparison above would also hold if both handles were 0.
        EXPECT_NE(seen, 0);
    } else {
        EXPECT_EQ(SaverWindow, 0);
        EXPECT_EQ(title, "Parlavine Screen Saver");
    }
}

// The tail has to match as a whole: "s" counts with or without its switch character and in either
// case, but "/s " with a trailing blank opens the setup dialog, as do the empty tail and unknown
// letters.
INSTANTIATE_TEST_SUITE_P(Tails, CommandTail,
                         ::testing::Values(TailCase{"/s", true}, TailCase{"-s", true}, TailCase{"s", true},
                                           TailCase{"/S", true}, TailCase{"-S", true}, TailCase{"S", true},
                                           TailCase{"/c", false}, TailCase{"/C", false}, TailCase{"", false},
                                           TailCase{"/s ", false}, TailCase{"/c:1234", false},
                                           TailCase{"/p 1234", false}, TailCase{"/a", false}));

LRESULT PlainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Gives the program a window that is already active when it starts. The caller destroys it after
// the run.
HWND MakeActiveWindow(HINSTANCE instance)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "DesktopStandIn";
    RegisterClass(&wc);
    HWND window = CreateWindow("DesktopStandIn", "Control Panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                               100, 0, 0, instance, nullptr);
    SetActiveWindow(window);
    return window;
}

struct OwnerCase {
    const char* tail;
    bool owned;
};

class SetupOwner : public StartUp, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(SetupOwner, IsTheWindowActiveAtStartOnlyForTheConfigureTail)
{
    HWND active = MakeActiveWindow(Instance);
    // 1 is a marker that no case expects. An owner of 0 can then only have come from GetWindow,
    // not from a step that was never played.
    HWND owner = 1;
    Then([&] {
        owner = GetWindow(GetActiveWindow(), GW_OWNER);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(GetParam().tail), 1);
    EXPECT_EQ(owner, GetParam().owned ? active : 0);
    DestroyWindow(active);
}

// "/x" and the empty tail open the same dialog as "/c", but leave it without an owner even though
// a window is active.
INSTANTIATE_TEST_SUITE_P(Tails, SetupOwner,
                         ::testing::Values(OwnerCase{"/c", true}, OwnerCase{"-C", true}, OwnerCase{"", false},
                                           OwnerCase{"/x", false}));

TEST_F(StartUp, ConfigureTailWithoutAnActiveWindowHasNoOwner)
{
    HWND owner = 1;
    Then([&] {
        owner = GetWindow(GetActiveWindow(), GW_OWNER);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run("/c"), 1);
    EXPECT_EQ(owner, 0);
}

TEST_F(StartUp, SecondSaverEndsAtOnceWithoutAWindow)
{
    // The second argument plays the part of a copy that is already running; a saver then ends with
    // 0 before it makes a window.
    EXPECT_EQ(Run("/s", Instance), 0);
    EXPECT_EQ(StepsPlayed, 0);
    EXPECT_EQ(SaverWindow, 0);
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    EXPECT_EQ(platform_testing::LiveProcInstances(), 0u);
}

TEST_F(StartUp, SetupRunsWhileAnotherCopyRuns)
{
    Then([] { headless::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run("/c", Instance), 1);
    // One step played shows that the dialog really came up and took the Escape.
    EXPECT_EQ(StepsPlayed, 1);
}

TEST_F(StartUp, MissingCookieFileShowsItsBoxAndNoSaver)
{
    // This setting overrides the cookie file written in SetUp, and gone.dat is not created here.
    WriteSettings("CFile=" + PathIn("gone.dat") + "\r\n");
    HWND box = 0;
    Then([&] {
        box = GetActiveWindow();
        EXPECT_EQ(TextOf(box), "Saver Error");
        EXPECT_TRUE(ShowsText(box, "Parlavine Screen Saver cannot find the cookie file.  Please check the screen "
                                   "saver settings to make sure that a valid cookie file is selected."));
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run("/s"), 0);
    // The exit code is 0 for a normal saver run too, so the missing window and bitmap are what
    // show that no saver started.
    EXPECT_EQ(SaverWindow, 0);
    EXPECT_EQ(CookieBitmap, 0);
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    EXPECT_EQ(platform_testing::LiveProcInstances(), 0u);
}

TEST_F(StartUp, EndedSaverGivesBackItsWindowBitmapAndHook)
{
    // A few ticks first, so that the counts below are taken after a saver that has drawn and moved
    // its cookie.
    Ticks(3);
    Then([] { headless::PressKey('A'); });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_FALSE(IsWindow(SaverWindow));
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), 0u);
    EXPECT_EQ(platform_testing::LiveMemoryBlocks(), 0u);
    EXPECT_EQ(platform_testing::LiveProcInstances(), 0u);
}

TEST_F(StartUp, SetupGivesBackItsProcedureAndHook)
{
    Then([] { headless::PressKey(VK_RETURN); });
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    EXPECT_EQ(platform_testing::LiveProcInstances(), 0u);
}

TEST_F(StartUp, SetupWhoseProcedureCannotBeMadeEndsWithZero)
{
    // The help hook's instance is made first, the dialog procedure's second.
    platform_testing::FailNextProcInstances(2);
    // A dialog that ran ends with 1, by Enter as well as by Escape, so 0 is kept for one that
    // never opened.
    EXPECT_EQ(Run(""), 0);
    EXPECT_EQ(StepsPlayed, 0);
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    EXPECT_EQ(platform_testing::LiveProcInstances(), 0u);
}

}  // namespace

namespace {

// Other programs find a running saver by its class, and it stays above every window that
// is not top-most itself.
TEST_F(StartUp, SaverWindowIsATopMostScreenSaverClassPopupOverTheScreen)
{
    Then([] {
        char name[64] = {0};
        GetClassName(SaverWindow, name, sizeof name);
        EXPECT_STREQ(name, "WindowsScreenSaverClass");
        EXPECT_EQ(FindWindow("WindowsScreenSaverClass", nullptr), SaverWindow);
        // The class style is compared as a whole, so one flag more or less fails here, while the
        // window styles below are masked to the bits that matter.
        EXPECT_EQ(GetClassWord(SaverWindow, GCW_STYLE), CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLong(SaverWindow, GWL_EXSTYLE)) & WS_EX_TOPMOST, WS_EX_TOPMOST);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLong(SaverWindow, GWL_STYLE)) & (WS_POPUP | WS_CHILD), WS_POPUP);
        RECT r;
        GetWindowRect(SaverWindow, &r);
        EXPECT_EQ(r.right - r.left, ScreenWidth);
        EXPECT_EQ(r.bottom - r.top, ScreenHeight);
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(StartUp, TheHelpHookIsThereWhileEitherModeRunsAndGoneAfter)
{
    for (const char* tail : {"/s", ""}) {
        bool during = false;
        Then([&] {
            during = MessageFilterHookInstalled();
            // Escape ends both modes: it wakes the unprotected saver and cancels the dialog.
            headless::PressKey(VK_ESCAPE);
        });
        Run(tail);
        EXPECT_TRUE(during) << tail;
        EXPECT_FALSE(MessageFilterHookInstalled()) << tail;
    }
}

// With every timer of the platform taken, the saver still shows its first cookie, which
// then stands still, and ends as usual.
TEST_F(StartUp, SaverWithoutATimerShowsTheFirstCookieStill)
{
    std::vector<UINT> taken;
    // Takes timers until SetTimer returns 0. The cap ends the loop on a platform that never
    // refuses, and the assertion below then reports it.
    while (taken.size() < 100000) {
        const UINT id = SetTimer(0, 0, 65535, nullptr);
        if (!id) break;
        taken.push_back(id);
    }
    ASSERT_LT(taken.size(), 100000u) << "the platform has no limit on timers";
    int16_t x = 0, y = 0;
    Then([&] {
        EXPECT_FALSE(TimerRunning);
        EXPECT_NE(CookieBitmap, 0);
        x = CookieMotion.x;
        y = CookieMotion.y;
        // At the shortest period of 50 ms a running timer would tick 20 times in this second, so
        // an unchanged position in the next step shows that none is running.
        headless::Advance(1000);
    });
    Then([&] {
        EXPECT_EQ(CookieMotion.x, x);
        EXPECT_EQ(CookieMotion.y, y);
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    // These timers belong to no window, so they have to be given back by id, or later tests would
    // find none free.
    for (UINT id : taken) KillTimer(0, id);
}

}  // namespace
