/*
 * Checks where the platform's clock gets its time: from the installed presentation when there is
 * one, otherwise from a monotonic clock. A stub presentation with a fixed time makes the source
 * visible in the value read. Every test starts from a reset platform, because the installed
 * presentation is state shared by the whole process.
 */
#include <memory>

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/include/platform_testing.h"
#include "platform/kernel/clock.h"
#include "platform/present/presentation.h"

namespace {

// Answers with a fixed time and does nothing else: the screen is a single pixel and no event ever
// arrives.
class StoppedClockPresentation : public platform::Presentation {
public:
    explicit StoppedClockPresentation(uint32_t now) : now_(now) {}
    int ScreenWidth() override { return 1; }
    int ScreenHeight() override { return 1; }
    uint32_t NowMs() override { return now_; }
    bool WaitEvent(platform::RawEvent&, uint32_t) override { return false; }
    void CreateTopLevel(uint16_t, const platform::ScreenRect&, const platform::TopLevelStyle&) override {}
    void DestroyTopLevel(uint16_t) override {}
    void MoveTopLevel(uint16_t, const platform::ScreenRect&) override {}
    void ShowTopLevel(uint16_t, bool) override {}
    void SetZOrder(std::span<const uint16_t>) override {}
    void Present(uint16_t, const platform::Surface&, std::span<const platform::ScreenRect>) override {}
    void GetPointer(int& x, int& y) override { x = y = 0; }
    void SetPointer(int, int) override {}
    void Beep() override {}

private:
    uint32_t now_;
};

// Each starts without a presentation, as a process does.
class PresentationClock : public ::testing::Test {
protected:
    void SetUp() override { platform_testing::ResetPlatform(); }
};
using PresentationClockDeathTest = PresentationClock;

TEST_F(PresentationClock, GetTickCountFollowsTheInstalledPresentation)
{
    EXPECT_FALSE(platform::HasPresentation());
    platform::InstallPresentation(std::make_unique<StoppedClockPresentation>(123456));
    EXPECT_TRUE(platform::HasPresentation());
    EXPECT_EQ(GetTickCount(), 123456u);
    EXPECT_EQ(platform::CurrentPresentation().NowMs(), 123456u);

    // Installing another replaces the first at once, and the clock may jump backwards as a result.
    platform::InstallPresentation(std::make_unique<StoppedClockPresentation>(7));
    EXPECT_EQ(platform::ClockNowMs(), 7u);
}

TEST_F(PresentationClock, WithoutAPresentationRunsOnTheMonotonicClock)
{
    platform::InstallPresentation(std::make_unique<StoppedClockPresentation>(5));
    platform::InstallPresentation(nullptr);
    EXPECT_FALSE(platform::HasPresentation());
    const DWORD first = GetTickCount();
    const DWORD second = GetTickCount();
    // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 it gives 32.
    EXPECT_LE(second - first, 1000u);   // forward, modulo the 32-bit wrap
    // A reading of 5 would mean the removed presentation was still being asked.
    EXPECT_NE(first, 5u);
}

// The death check runs the call in a child process, so the abort does not end the test run.
TEST_F(PresentationClockDeathTest, UsingThePresentationBeforeOneIsInstalledStopsWithAMessage)
{
    EXPECT_DEATH(platform::CurrentPresentation(), "before a presentation was installed");
}

}  // namespace
