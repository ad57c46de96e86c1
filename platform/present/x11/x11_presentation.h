// The X11 presentation: our top-level windows as windows on the user's display, for the
// saver (one window per monitor, input grabbed) and for setup (windows the desktop's
// manager frames, moves and stacks).
#pragma once

#include <memory>
#include <string>

#include "platform/present/presentation.h"

namespace platform::x11 {

// Opens $DISPLAY; null with a message that names the display in error when it cannot.
std::unique_ptr<Presentation> CreateX11Presentation(std::string& error);

}  // namespace platform::x11
