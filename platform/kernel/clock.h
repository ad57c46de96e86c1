// The clock behind GetTickCount and the timers: the one that whoever owns time installs
// (the presentation's, real or virtual), the system's monotonic clock otherwise.
#pragma once

#include <cstdint>

namespace platform {

using ClockFunction = uint32_t (*)();

// nullptr puts back the monotonic clock.
void InstallClock(ClockFunction clock);
uint32_t ClockNowMs();

}  // namespace platform
