// The monitors of the X display, primary first, as the X server describes them.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform::sdl {

// Empty when the display has no monitor list (no RandR 1.5), and then SDL's displays serve.
std::vector<SDL_Rect> X11Monitors();

}  // namespace platform::sdl
