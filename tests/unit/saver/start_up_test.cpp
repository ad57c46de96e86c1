// The program's start: the command tail picks the mode, a second saver and a missing
// cookie file end it at once, and every mode gives back what it took.
#include "tests/support/program_run.h"

#include "display/cookie_render.h"
#include "host/winmain.h"
#include "platform/include/platform_testing.h"

using namespace program_test;

namespace {

class StartUp : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteFile("cookies.dat", CookieFileText({{"Hello there"}, {"Another", "cookie"}}));
        WriteSettings("");
    }
};

struct TailCase {
    const char* tail;
    bool saver;
};

class CommandTail : public StartUp, public ::testing::WithParamInterface<TailCase> {};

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
        EXPECT_NE(seen, 0);
    } else {
        EXPECT_EQ(SaverWindow, 0);
        EXPECT_EQ(title, "Parlavine Screen Saver");
    }
}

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
    HWND owner = 1;
    Then([&] {
        owner = GetWindow(GetActiveWindow(), GW_OWNER);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(GetParam().tail), 1);
    EXPECT_EQ(owner, GetParam().owned ? active : 0);
    DestroyWindow(active);
}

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
    EXPECT_EQ(StepsPlayed, 1);
}

TEST_F(StartUp, MissingCookieFileShowsItsBoxAndNoSaver)
{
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
    EXPECT_EQ(SaverWindow, 0);
    EXPECT_EQ(CookieBitmap, 0);
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    EXPECT_EQ(platform_testing::LiveProcInstances(), 0u);
}

TEST_F(StartUp, EndedSaverGivesBackItsWindowBitmapAndHook)
{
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
    EXPECT_EQ(Run(""), 0);
    EXPECT_EQ(StepsPlayed, 0);
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    EXPECT_EQ(platform_testing::LiveProcInstances(), 0u);
}

}  // namespace
