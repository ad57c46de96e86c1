#include "platform/kernel/clock.h"

#include <chrono>

#include <windows.h>

namespace platform {

namespace {

ClockFunction InstalledClock = nullptr;

}  // namespace

void InstallClock(ClockFunction clock)
{
    InstalledClock = clock;
}

uint32_t ClockNowMs()
{
    if (InstalledClock) return InstalledClock();
    // Like the platform's tick count this wraps after 49.7 days; callers compare differences.
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

}  // namespace platform

DWORD GetTickCount(void)
{
    return platform::ClockNowMs();
}
