// Other programs' top-level windows on the X display, for FindWindow and the messages
// sent to them.
#pragma once

namespace platform::sdl {

// Installs the window system's foreign-window hooks when an X display can be opened.
void InstallX11ForeignWindows();

}  // namespace platform::sdl
