// The running saver: the cookie drawn in its colour on black, drifting one pixel per tick,
// the timer's period, Shift and Ctrl, and what a failed rendering leaves on the screen.
#include "tests/support/program_run.h"

#include "display/cookie_motion.h"
#include "display/cookie_render.h"
#include "host/winmain.h"
#include "platform/include/platform_testing.h"

using namespace program_test;

namespace {

const char GreenAttr[] = "Attr=-19 0 0 0 700 0 0 0 0 3 2 1 34 0 255 0\r\n";

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;   // right and bottom exclusive
    bool empty() const { return right < 0; }
};

// Where anything but black shows on the screen.
Box LitBox()
{
    const platform::Surface& screen = headless::Screen();
    Box box;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++)
            if (screen.Row(y)[x] != 0) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// Every lit pixel has only the green component: text in pure green, antialiased on black.
bool OnlyGreenOnBlack()
{
    const platform::Surface& screen = headless::Screen();
    for (uint32_t pixel : screen.Pixels())
        if ((pixel & 0xFF00FF) != 0) return false;
    return true;
}

BITMAP CookieBitmapSize()
{
    BITMAP size = {};
    GetObject(CookieBitmap, sizeof size, &size);
    return size;
}

// Nothing lit lies outside the cookie bitmap where the motion has put it.
void ExpectLitOnlyInsideTheBitmap()
{
    Box lit = LitBox();
    ASSERT_FALSE(lit.empty());
    BITMAP size = CookieBitmapSize();
    EXPECT_GE(lit.left, CookieMotion.x);
    EXPECT_GE(lit.top, CookieMotion.y);
    EXPECT_LE(lit.right, CookieMotion.x + size.bmWidth);
    EXPECT_LE(lit.bottom, CookieMotion.y + size.bmHeight);
}

class SaverWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteFile("cookies.dat", CookieFileText({{"Hello there"}}));
        WriteSettings(GreenAttr);
    }
};

TEST_F(SaverWindowTest, CookieIsDrawnInItsColourOnBlackAndMovesOnePixelPerTickDiagonally)
{
    Box first, second;
    POINT before = {};
    // The tick run at creation counts, but its copy is erased when the window is shown.
    Then([] { EXPECT_EQ(CookieMotion.ticksShown, 1u); });
    Ticks(1);
    Then([&] {
        EXPECT_TRUE(OnlyGreenOnBlack());
        ExpectLitOnlyInsideTheBitmap();
        first = LitBox();
        before = {CookieMotion.x, CookieMotion.y};
    });
    Ticks(1);
    Then([&] {
        EXPECT_EQ(std::abs(CookieMotion.x - before.x), 1);
        EXPECT_EQ(std::abs(CookieMotion.y - before.y), 1);
        second = LitBox();
        EXPECT_EQ(second.left - first.left, CookieMotion.x - before.x);
        EXPECT_EQ(second.top - first.top, CookieMotion.y - before.y);
        EXPECT_EQ(second.right - second.left, first.right - first.left);
        EXPECT_EQ(second.bottom - second.top, first.bottom - first.top);
        ExpectLitOnlyInsideTheBitmap();
        EXPECT_TRUE(OnlyGreenOnBlack());
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
}

struct PeriodCase {
    int elapse;
    uint32_t periodMs;
};

class TimerPeriod : public SaverWindowTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(TimerPeriod, IsElapseTimesFiftyMilliseconds)
{
    // Long enough a display time that no new cookie comes within the two ticks.
    WriteSettings(std::string(GreenAttr) + "Speed=1000\r\nElapse=" + std::to_string(GetParam().elapse) + "\r\n");
    uint32_t start = 0;
    Then([&] { start = headless::Now(); });
    Ticks(2);
    Then([&] {
        EXPECT_EQ(headless::Now() - start, 2 * GetParam().periodMs);
        EXPECT_EQ(CookieMotion.ticksShown, 3u);
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
}

// A stored 0 is no period: the saver runs at the shortest one; one too long for the timer at the longest.
INSTANTIATE_TEST_SUITE_P(Elapse, TimerPeriod,
                         ::testing::Values(PeriodCase{1, 50}, PeriodCase{3, 150}, PeriodCase{50, 2500},
                                           PeriodCase{0, 50}, PeriodCase{2000, 65535}));

TEST_F(SaverWindowTest, CookieOfThreeLinesStaysTwoHundredFortyOneTicksCountingTheFirst)
{
    WriteFile("cookies.dat", CookieFileText({{"One", "Two", "Three"}}));
    Ticks(240);
    Then([] { EXPECT_EQ(CookieMotion.ticksShown, 241u); });
    Ticks(1);
    Then([] {
        EXPECT_EQ(CookieMotion.ticksShown, 1u);
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(SaverWindowTest, ShiftShowsTheNextCookieWithoutEndingTheSaver)
{
    WriteFile("cookies.dat", CookieFileText({{"A long first cookie that takes a lot of room on the screen"},
                                             {"Short"},
                                             {"Another rather long cookie to pick at random"}}));
    Ticks(5);
    Then([] { headless::PressKey(VK_SHIFT); });
    Ticks(1);
    Then([] {
        EXPECT_TRUE(IsWindow(SaverWindow));
        EXPECT_EQ(CookieMotion.ticksShown, 1u);
        // The window was cleared for the new cookie: nothing of the previous one remains.
        ExpectLitOnlyInsideTheBitmap();
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(SaverWindowTest, CtrlWithoutTheCompanionEndsTheSaver)
{
    Then([] { headless::PressKey(VK_CONTROL); });
    EXPECT_EQ(Run("/s"), 0);
}

std::vector<WPARAM> CompanionCommands;

LRESULT CompanionProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) CompanionCommands.push_back(wParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(SaverWindowTest, CtrlGoesToTheCompanionAndKeepsTheSaver)
{
    CompanionCommands.clear();
    WNDCLASS wc = {};
    wc.lpfnWndProc = CompanionProc;
    wc.hInstance = Instance;
    wc.lpszClassName = "Tormalin";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND companion = CreateWindow("Tormalin", "Tormalin", WS_POPUP, 0, 0, 10, 10, 0, 0, Instance, nullptr);
    ASSERT_NE(companion, 0);

    Then([] { headless::PressKey(VK_CONTROL); });
    Then([] { headless::KeyDown(VK_CONTROL); });
    Then([] { headless::KeyDown(VK_CONTROL, false, true, false, true); });
    Then([] { headless::KeyUp(VK_CONTROL); });
    Ticks(1);
    Then([] {
        EXPECT_TRUE(IsWindow(SaverWindow));
        EXPECT_EQ(CompanionCommands, std::vector<WPARAM>(3, 1000));
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
    DestroyWindow(companion);
}

TEST_F(SaverWindowTest, FileWithoutMarkersShowsABlackScreen)
{
    WriteFile("cookies.dat", "no marker here\r\nnor here\r\n");
    Ticks(2);
    Then([] {
        EXPECT_NE(CookieBitmap, 0);
        EXPECT_TRUE(LitBox().empty());
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
}

struct RenderFailure {
    void (*fail)(int);
    bool newBitmap;
};

class FailedRendering : public SaverWindowTest, public ::testing::WithParamInterface<RenderFailure> {};

TEST_P(FailedRendering, BeepsAndKeepsWhatItCannotMake)
{
    HBITMAP before = 0;
    int beeps = 0;
    Then([&] {
        before = CookieBitmap;
        beeps = headless::BeepCount();
        GetParam().fail(1);
        headless::PressKey(VK_SHIFT);
    });
    Ticks(1);
    Then([&] {
        EXPECT_EQ(headless::BeepCount(), beeps + 1);
        EXPECT_EQ(CookieBitmap != before, GetParam().newBitmap);
        EXPECT_FALSE(LitBox().empty());
        ExpectLitOnlyInsideTheBitmap();
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), 0u);
    EXPECT_EQ(platform_testing::LiveMemoryBlocks(), 0u);
}

// Without its font the cookie is drawn in the default one; without a bitmap or the joined
// text the previous cookie moves on.
INSTANTIATE_TEST_SUITE_P(Failures, FailedRendering,
                         ::testing::Values(RenderFailure{platform_testing::FailNextFonts, true},
                                           RenderFailure{platform_testing::FailNextBitmaps, false},
                                           RenderFailure{platform_testing::FailNextGlobalAllocs, false}));

TEST_F(SaverWindowTest, EraseBackgroundPaintsTheWindowBlack)
{
    Then([] {
        HDC hdc = GetDC(SaverWindow);
        EXPECT_EQ(SendMessage(SaverWindow, WM_ERASEBKGND, hdc, 0), 0);
        ReleaseDC(SaverWindow, hdc);
    });
    Then([] {
        EXPECT_TRUE(LitBox().empty());
        headless::PressKey('A');
    });
    EXPECT_EQ(Run("/s"), 0);
}

}  // namespace
