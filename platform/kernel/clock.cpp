#include "platform/kernel/clock.h"

#include <chrono>

#include <windows.h>

#include "platform/present/presentation.h"

namespace platform {

uint32_t ClockNowMs()
{
    if (HasPresentation()) return CurrentPresentation().NowMs();
    // Like the platform's tick count this wraps after 49.7 days; callers compare differences.
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

}  // namespace platform

DWORD GetTickCount(void)
{
    return platform::ClockNowMs();
}
