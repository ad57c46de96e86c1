// Keyboard and pointer grabs on X11, so that the desktop's shortcuts reach the saver.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// True when both grabs are held; a window that is not yet viewable cannot be grabbed, so
// callers try again a little later.
bool GrabInput(SDL_Window* window);
void UngrabInput(SDL_Window* window);
void RingBell(SDL_Window* anyWindow);

// Where the pointer is now on the display, asked of the X server itself: SDL's global
// mouse state can lag behind pointer moves that arrive while the pointer is grabbed.
bool QueryPointer(SDL_Window* anyWindow, int& x, int& y);

}  // namespace platform::sdl
