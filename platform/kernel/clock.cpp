#include "platform/kernel/clock.h"

#include <chrono>

#include <windows.h>

#include "platform/include/module_state.h"

namespace platform {

namespace {

// Made on first use: the clock may be asked while static objects are still being made.
ClockFunction& InstalledClock()
{
    static ModuleState<ClockFunction> clock(StateLayer::Kernel);
    return *clock;
}

}  // namespace

void InstallClock(ClockFunction clock)
{
    InstalledClock() = clock;
}

uint32_t ClockNowMs()
{
    if (ClockFunction clock = InstalledClock()) return clock();
    // Like the platform's tick count this wraps after 49.7 days; callers compare differences.
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

}  // namespace platform

DWORD GetTickCount(void)
{
    return platform::ClockNowMs();
}
