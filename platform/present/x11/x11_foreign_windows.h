// Other programs' top-level windows on the X display, for FindWindow and the messages
// sent to them, over a connection of their own that opens at the first use.
#pragma once

#include <cstdint>

namespace platform::x11 {

// A top-level window by WM_CLASS (class or instance name) and title, any letter case;
// either may be null for any. 0 when none or there is no display.
uint64_t FindForeignWindow(const char* className, const char* title);

// A message reaches another program as a client message of type WM_COMMAND (or
// QUORAVEL_MESSAGE_<number> for others), with wParam and lParam in its first two longs.
// False when the window is gone.
bool SendToForeignWindow(uint64_t window, unsigned msg, uint16_t wParam, int32_t lParam);

}  // namespace platform::x11
