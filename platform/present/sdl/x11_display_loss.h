// What the program does when its X display goes away under it.
#pragma once

namespace platform::sdl {

// From now on a lost connection to the X server ends the program at once with exit code 1.
// Xlib's own handler calls exit(), whose static destructors then ask the dead display to
// destroy windows and wait for its answer forever, spinning a core.
void EndAtOnceWhenTheDisplayIsLost();

// A request about a window that has just gone (SDL wakes its own windows with events
// sent to them, and a box may close in between) must not end the program: Xlib's own
// handler exits, which would end a protected saver without its password.
void SurviveProtocolErrors();

}  // namespace platform::sdl
