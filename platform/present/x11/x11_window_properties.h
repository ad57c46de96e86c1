// What a window manager reads about our top-level windows, all set before the window is
// first mapped, so that no manager frames it with a caption of its own.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace platform::x11 {

struct WindowDescription {
    std::string title;            // Windows-1252
    ::Window owner = 0;           // the X window of the owner, 0 for none
    bool topMost = false;
    int width = 1, height = 1;    // not resizable by the manager
};

// Class, titles, type, transient-for, state, the delete protocol, no decorations, and a
// fixed size at the position the program chose.
void DescribeWindow(Display* display, ::Window window, const WindowDescription& description);

// WM_NAME and _NET_WM_NAME; an empty title shows as "Quoravel".
void SetWindowTitle(Display* display, ::Window window, const std::string& windows1252Title);

// The size the manager keeps the window at, before the program sizes it.
void FixWindowSize(Display* display, ::Window window, int width, int height);

}  // namespace platform::x11
