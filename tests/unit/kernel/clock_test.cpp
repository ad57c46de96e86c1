/*
 * Checks that GetTickCount and ClockNowMs both read an installed clock function, and that
 * installing null puts GetTickCount back on the running system clock.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/kernel/clock.h"

namespace {

TEST(Clock, FollowsTheInstalledClockAndWithoutOneTheMonotonicClock)
{
    platform::InstallClock([] { return uint32_t{123456}; });
    EXPECT_EQ(GetTickCount(), 123456u);
    EXPECT_EQ(platform::ClockNowMs(), 123456u);

    platform::InstallClock(nullptr);
    const DWORD first = GetTickCount();
    const DWORD second = GetTickCount();
    EXPECT_LE(second - first, 1000u);   // forward, modulo the 32-bit wrap
    EXPECT_NE(first, 123456u);
}

}  // namespace
