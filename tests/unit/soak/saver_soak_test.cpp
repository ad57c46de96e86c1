// The protected saver left running for a million ticks of Elapse 1 (about 14 hours of
// virtual time): Shift presses every few hundred ticks, a cookie file that is replaced,
// removed and restored, password prompts opened and cancelled. Whatever it took, it gives
// back: at the end it holds exactly the windows, drawing objects, memory blocks and
// callable instances that it held once the first cookie was on the screen.
#include "tests/support/program_run.h"

#include <cstdio>

#include "display/cookie_render.h"
#include "host/winmain.h"
#include "password/password_scramble.h"
#include "platform/include/platform_testing.h"

using namespace program_test;

namespace {

// Sanitizers slow every tick down many times; a tenth of the ticks still takes every
// path below thousands of times.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kTicks = 100'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr int kTicks = 100'000;
#else
constexpr int kTicks = 1'000'000;
#endif
#else
constexpr int kTicks = 1'000'000;
#endif

constexpr int kShiftEvery = 300;            // ticks between Shift presses
constexpr int kPromptEveryShifts = 50;      // Shift presses between password prompts
constexpr int kTicksWhileThePromptIsOpen = 3;
constexpr int kMillisecondsPerTick = 50;    // Elapse 1

const char Password[] = "secret";

struct LiveCounts {
    size_t gdiObjects, windows, memoryBlocks, procInstances;
};

LiveCounts CountLive()
{
    return {platform_testing::LiveGdiObjects(), platform_testing::LiveWindows(), platform_testing::LiveMemoryBlocks(),
            platform_testing::LiveProcInstances()};
}

std::string Scrambled(const std::string& password)
{
    char text[PASSWORD_SIZE] = {0};
    password.copy(text, PASSWORD_LIMIT);
    ScramblePassword(text);
    return text;
}

int CookieBitmapWidth()
{
    BITMAP size = {};
    GetObject(CookieBitmap, sizeof size, &size);
    return size.bmWidth;
}

class SaverSoak : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A small screen keeps each tick's copy and each clear cheap.
        headless::Install(320, 240);
        WriteFile("cookies.dat", ShortCookies());
        WriteSettings("PWProtected=1\r\nElapse=1\r\n", "[ScreenSaver]\r\nPassword=" + Scrambled(Password) + "\r\n");
    }

    // Cookies of one short word: each bitmap is its word plus 8 pixels wide.
    static std::string ShortCookies() { return CookieFileText({{"Hi"}, {"Yes"}, {"Oh"}, {"Go on"}}); }
    // One cookie that wraps: its bitmap spans nearly the whole screen.
    static std::string LongCookie()
    {
        return CookieFileText({{"A cookie of many words that cannot fit on one line of a small screen",
                                "and so is wrapped into several lines at the random width"}});
    }

    // A key wakes the prompt, a few ticks pass under it, Esc cancels it.
    void OpenAndCancelThePrompt()
    {
        Then([] { headless::PressKey('A'); });
        Then([this] {
            if (GetActiveWindow() == SaverWindow) ADD_FAILURE() << "a key did not open the password prompt";
            else ++PromptsOpened;
        });
        Ticks(kTicksWhileThePromptIsOpen);
        Then([] { headless::PressKey(VK_ESCAPE); });
        Ticks(1);
        Then([] {
            if (GetActiveWindow() != SaverWindow) ADD_FAILURE() << "Esc did not give the screen back to the saver";
        });
    }

    // Shift presses every kShiftEvery ticks from tick `from` to `to`, and a prompt now and then.
    void RunTicks(int from, int to)
    {
        for (int tick = from, shifts = 0; tick < to; tick += kShiftEvery) {
            Ticks(std::min(kShiftEvery, to - tick));
            Then([] { headless::PressKey(VK_SHIFT); });
            if (++shifts % kPromptEveryShifts == 0) OpenAndCancelThePrompt();
        }
    }

    int PromptsOpened = 0;
};

TEST_F(SaverSoak, AMillionTicksEndWithTheObjectsHeldAfterTheFirstCookie)
{
    LiveCounts first = {}, last = {};
    uint32_t started = 0;
    int beepsBeforeRemoval = 0, beepsAfterRestore = 0, beepsWhileRemoved = 0;

    Then([&] {
        first = CountLive();
        started = headless::Now();
        ASSERT_NE(CookieBitmap, 0u);
    });
    RunTicks(0, kTicks * 3 / 10);

    // Replaced as an editor saves: a new file renamed over the old one.
    Then([&] {
        WriteFile("cookies.new", LongCookie());
        std::rename(PathIn("cookies.new").c_str(), PathIn("cookies.dat").c_str());
    });
    RunTicks(kTicks * 3 / 10, kTicks * 5 / 10);
    Then([&] { EXPECT_GT(CookieBitmapWidth(), 200) << "picks after the replacement did not read the new file"; });

    Then([&] {
        beepsBeforeRemoval = headless::BeepCount();
        std::remove(PathIn("cookies.dat").c_str());
    });
    RunTicks(kTicks * 5 / 10, kTicks * 6 / 10);
    Then([&] {
        beepsWhileRemoved = headless::BeepCount() - beepsBeforeRemoval;
        EXPECT_NE(CookieBitmap, 0u) << "the last cookie did not stay while the file was missing";
        // Restored in place, as a copy over the old name.
        WriteFile("cookies.dat", ShortCookies());
    });
    RunTicks(kTicks * 6 / 10, kTicks * 6 / 10 + kShiftEvery);
    Then([&] {
        EXPECT_LT(CookieBitmapWidth(), 100) << "picks after the restore did not read the restored file";
        beepsAfterRestore = headless::BeepCount();
    });
    RunTicks(kTicks * 6 / 10 + kShiftEvery, kTicks);

    Ticks(1);
    Then([&] {
        last = CountLive();
        EXPECT_EQ(headless::BeepCount(), beepsAfterRestore) << "picks from the restored file failed";
        EXPECT_GE(headless::Now() - started, uint32_t(kTicks) * kMillisecondsPerTick);
        headless::PressKey('A');
    });
    Then([] { headless::TypeText(Password); });
    Then([] { headless::PressKey(VK_RETURN); });

    EXPECT_EQ(Run("/s"), 0);
    EXPECT_GT(beepsWhileRemoved, 0) << "no pick noticed the missing file";
    EXPECT_GE(PromptsOpened, kTicks / kShiftEvery / kPromptEveryShifts - 1);
    EXPECT_EQ(last.gdiObjects, first.gdiObjects);
    EXPECT_EQ(last.windows, first.windows);
    EXPECT_EQ(last.memoryBlocks, first.memoryBlocks);
    EXPECT_EQ(last.procInstances, first.procInstances);
}

}  // namespace
