/*
 * Pins down how long a cookie stays on screen and how its bitmap travels. The tests write
 * positions, directions and tick counts straight into the global CookieMotion, call the timing and
 * movement functions, and read the result back from the same object. Since that state is shared,
 * the fixture resets the program before each test. A position is the bitmap's top left corner, and
 * a step takes the screen size first, one axis at a time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/cookie_motion.h"
#include "display/cookie_random.h"
#include "platform/present/headless/headless.h"
#include "tests/support/fresh_program.h"

namespace {

// Motion starts where it starts in a fresh program.
class CookieMotionTest : public ::testing::Test {
protected:
    void SetUp() override { program_test::StartFreshProgram(); }
};

// x positions at which the bitmap is drawn over the next ticks.
std::vector<int> DrawnXs(int16_t W, int16_t w, int ticks)
{
    std::vector<int> xs;
    for (int i = 0; i < ticks; i++) {
        // Only x is recorded, but each call also steps y, in a height of 100 for a bitmap 10 high.
        StepCookieMotion(W, 100, w, 10);
        xs.push_back(CookieMotion.x);
    }
    return xs;
}

}  // namespace

TEST_F(CookieMotionTest, DisplayTimeIsTheWholeTimerPeriodsInTheTextLinesSeconds)
{
    // Outside the special rows the expected value is (count - 1) * speed * 1000 / (elapse * 50)
    // with the remainder dropped; count includes the marker's own line, which gets no time. For 4,
    // 5, 7 that is 15000 / 350 = 42.
    struct { int16_t count; WORD speed, elapse; DWORD ticks; } cases[] = {
        {4, 4, 1, 240},                       // three lines at the defaults: 12 s of 50 ms
        {4, 4, 3, 80},                        // 12 s of 150 ms
        {4, 5, 7, 42},                        // 15 s of 350 ms, rounded down
        {80, 60, 1, 79 * 60 * 20},            // 79 minutes
        {80, 65535, 50, 2070906},             // 79 * 65535 s needs more than 32 bits in milliseconds
        {80, 65535, 1, 79u * 65535u * 20u},
        {1, 4, 1, 0},                         // no text line
        {4, 0, 1, 0},                         // no time per line
        {0, 4, 1, 80},                        // nothing found: as long as one line
        {4, 4, 0, 240},                       // a period of 0 counts as one unit
    };
    for (auto [count, speed, elapse, ticks] : cases)
        EXPECT_EQ(CookieDisplayTicks(count, speed, elapse), ticks)
            << "count " << count << " speed " << speed << " elapse " << elapse;
}

TEST_F(CookieMotionTest, ACookieStaysForOneTickMoreThanItsDisplayTime)
{
    // Ticks as the saver window runs them (ask first, count last), from the tick that picked
    // the cookie to the last one that still shows it.
    auto ticksOnScreen = [](int16_t count) {
        // The tick that picks the cookie is counted before the first question, so both counters
        // enter the loop at 1. With 4 lines the display time is 240 ticks, and the cookie is due
        // once ticksShown is 241.
        CookieMotion.ticksShown = 0;
        CountCookieTick();
        int ticks = 1;
        while (!CookieIsDue(count, 4, 1) && ticks < 100000) {
            CountCookieTick();
            ticks++;
        }
        return ticks;
    };
    EXPECT_EQ(ticksOnScreen(4), 241);
    EXPECT_EQ(CookieMotion.ticksShown, 0u) << "a due cookie starts the count again";
    EXPECT_EQ(ticksOnScreen(1), 1) << "a cookie without a text line goes at the next tick";
    EXPECT_EQ(ticksOnScreen(0), 81) << "a pick that found nothing stays as long as one line";
}

TEST_F(CookieMotionTest, SkipMakesTheNextTickPickANewCookie)
{
    // Three ticks are far below the 79 * 60 * 20 = 94800 this cookie would stay, so only the skip
    // can make it due. The first question restarts the count, which is why the second answers no.
    CookieMotion.ticksShown = 3;
    SkipToNextCookie(80, 60, 1);
    EXPECT_TRUE(CookieIsDue(80, 60, 1));
    EXPECT_FALSE(CookieIsDue(80, 60, 1));
}

TEST_F(CookieMotionTest, BouncesOffEachEdgeAfterTouchingItForOneTick)
{
    CookieMotion.x = 2;
    CookieMotion.dx = -1;
    EXPECT_EQ(DrawnXs(100, 10, 4), (std::vector<int>{1, 0, 1, 2}));
    CookieMotion.x = 88;
    CookieMotion.dx = 1;
    EXPECT_EQ(DrawnXs(100, 10, 4), (std::vector<int>{89, 90, 89, 88}));   // right edge at 99, 100, 99

    CookieMotion.y = 1;
    CookieMotion.dy = -1;
    StepCookieMotion(100, 50, 10, 10);
    StepCookieMotion(100, 50, 10, 10);
    EXPECT_EQ(CookieMotion.y, 1);
    EXPECT_EQ(CookieMotion.dy, 1);
}

TEST_F(CookieMotionTest, PullsALargerNewBitmapInsideBeforeItIsDrawn)
{
    CookieMotion.x = 95;
    CookieMotion.y = 45;
    CookieMotion.dx = 1;
    CookieMotion.dy = 1;
    // Flush with the edges the bitmap would sit at x = 100 - 20 = 80 and y = 50 - 30 = 20. The
    // expected 79 and 19 are one step back from there: the same call pulls it in, turns it and
    // moves it.
    StepCookieMotion(100, 50, 20, 30);
    EXPECT_EQ(CookieMotion.x, 79);
    EXPECT_EQ(CookieMotion.y, 19);
    EXPECT_EQ(CookieMotion.dx, -1);
    EXPECT_EQ(CookieMotion.dy, -1);
}

TEST_F(CookieMotionTest, HoldsABitmapWiderThanTheScreenAtTheRightEdge)
{
    CookieMotion.x = 0;
    CookieMotion.dx = 1;
    std::vector<int> xs = DrawnXs(100, 150, 6);
    for (size_t i = 0; i < xs.size(); i++) {
        // The right edge of the bitmap swings between 100 and 99, which puts x at -50 or -51;
        // either may come first.
        EXPECT_TRUE(xs[i] + 150 == 100 || xs[i] + 150 == 99) << "tick " << i << " x " << xs[i];
        if (i > 0) {
            EXPECT_NE(xs[i], xs[i - 1]) << "the direction changes at every tick";
        }
    }
}

TEST_F(CookieMotionTest, ABitmapExactlyAsLargeAsTheScreenHoldsStillAtZero)
{
    for (int16_t dx : {1, -1}) {
        CookieMotion.x = 0;
        CookieMotion.dx = dx;
        EXPECT_EQ(DrawnXs(100, 100, 4), (std::vector<int>{0, 0, 0, 0})) << "setting off with dx " << dx;
    }
    // A height of 50 leaves 0 as the only y that fits, so the first step must already bring 7
    // there.
    CookieMotion.y = 7;
    for (int tick = 0; tick < 4; tick++) {
        StepCookieMotion(100, 50, 10, 50);
        EXPECT_EQ(CookieMotion.y, 0) << "tick " << tick;
    }
    EXPECT_EQ(CookieMotion.dy, 1) << "a smaller cookie after it moves away from 0";
}

TEST_F(CookieMotionTest, ACookieThatFitsAfterOneTooLargeComesBackOntoTheScreen)
{
    CookieMotion.x = 0;
    CookieMotion.y = 0;
    for (int tick = 0; tick < 5; tick++) StepCookieMotion(100, 50, 150, 80);   // held off the top left
    ASSERT_LT(CookieMotion.x, 0);
    ASSERT_LT(CookieMotion.y, 0);
    for (int tick = 0; tick < 4; tick++) {
        StepCookieMotion(100, 50, 20, 10);
        EXPECT_GE(CookieMotion.x, 0) << "tick " << tick;
        EXPECT_GE(CookieMotion.y, 0) << "tick " << tick;
        EXPECT_LE(CookieMotion.x + 20, 100) << "tick " << tick;
        EXPECT_LE(CookieMotion.y + 10, 50) << "tick " << tick;
    }
    EXPECT_EQ(CookieMotion.dx, 1) << "it moves away from the edge it was brought to";
    EXPECT_EQ(CookieMotion.dy, 1);
}

TEST_F(CookieMotionTest, FirstPlacementIsRandomInsideTheClientAreaAndHappensOnce)
{
    headless::Install(64, 64);
    headless::Advance(70000);   // the seed is the low 16 bits of the tick count
    PlaceCookieAtRandom(640, 480);
    ASSERT_TRUE(CookieMotion.placed);
    int16_t x = CookieMotion.x, y = CookieMotion.y;

    // 70000 & 0xFFFF is 4464. Replaying the draws from that seed also fixes their order: x takes
    // the first and y the second.
    SeedCookieRandom((WORD)(70000 & 0xFFFF));
    EXPECT_EQ(x, NextCookieRandom() % 640);
    EXPECT_EQ(y, NextCookieRandom() % 480);

    DWORD state = CookieRandom;
    PlaceCookieAtRandom(10, 10);
    EXPECT_EQ(CookieMotion.x, x);
    EXPECT_EQ(CookieMotion.y, y);
    EXPECT_EQ(CookieRandom, state) << "no draw after the first placement";
}

TEST_F(CookieMotionTest, AnEmptyClientAreaPlacesTheCornerAtTheOrigin)
{
    headless::Install(64, 64);
    // A remainder by 0 is undefined in C++, so an empty area needs a result of its own.
    PlaceCookieAtRandom(0, 0);
    EXPECT_EQ(CookieMotion.x, 0);
    EXPECT_EQ(CookieMotion.y, 0);
    EXPECT_TRUE(CookieMotion.placed);
}
