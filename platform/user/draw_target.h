// Where a window's device context draws: the window system owns the windows and their
// top-level surfaces; GDI asks it at every drawing operation, so moves and
// destruction are always respected.
#pragma once

#include <windows.h>

#include "platform/gdi/surface.h"
#include "platform/present/presentation.h"

namespace platform {

struct WindowDrawTarget {
    Surface* surface = nullptr;   // the top-level window's surface
    int originX = 0, originY = 0; // the DC's (0,0) in surface coordinates
    ScreenRect clip;              // what the DC may touch, in surface coordinates
    HWND topLevel = 0;
};

// client: the client area (GetDC, BeginPaint); otherwise the whole window (non-client painting).
// False for a window that does not exist or is not shown on any surface.
bool GetWindowDrawTarget(HWND hwnd, bool client, WindowDrawTarget& target);

// Records that pixels of a top-level surface changed, so the next wait presents them.
void MarkSurfaceChanged(HWND topLevel, const ScreenRect& rectInSurface);

}  // namespace platform
