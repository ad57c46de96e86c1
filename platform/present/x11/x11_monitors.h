// The monitors of the X display, primary first, as the X server describes them.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/present/presentation.h"

namespace platform::x11 {

// In root-window coordinates. The RandR monitor list where the server has one (RandR 1.5),
// else the whole screen as one monitor.
std::vector<ScreenRect> Monitors(Display* display);

}  // namespace platform::x11
