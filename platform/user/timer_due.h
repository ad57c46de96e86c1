// When the next timer is due: the one thing about timers that a driver running a virtual
// clock needs from the window system, so that it can move the clock straight to it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace platform {

// When the next timer that passes the filter (0: any window) is due, on the presentation's clock.
std::optional<uint32_t> NextTimerDue(HWND filter);

}  // namespace platform
