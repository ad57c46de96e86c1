// The saver drawn into a window that another program owns, such as a screen-saver daemon's
// full-screen window or its small preview, over plain Xlib. That program keeps the input
// and the locking: nothing of ours is grabbed, no window of ours appears, and no keyboard
// or pointer input reaches the program.
#pragma once

#include <memory>
#include <string>

#include "platform/present/presentation.h"

namespace platform::x11 {

// Draws into the X window `window` (0: the root window) of $DISPLAY. The program's screen
// is that window, and follows it when it changes size. When endFd becomes readable, or
// the window goes away, the program's windows are asked to close, the topmost first.
// Null with the reason in error when the display or the window cannot be used.
std::unique_ptr<Presentation> CreateEmbeddedPresentation(unsigned long window, int endFd, std::string& error);

}  // namespace platform::x11
