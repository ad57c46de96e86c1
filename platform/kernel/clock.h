// The clock behind GetTickCount and the timers: the presentation's clock when one is
// installed, the system's monotonic clock otherwise.
#pragma once

#include <cstdint>

namespace platform {

uint32_t ClockNowMs();

}  // namespace platform
