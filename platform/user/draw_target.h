// Where a window's device context draws, as the window system tells GDI through the hook
// that it installs: the window system owns the windows and their top-level surfaces.
#pragma once

#include <windows.h>

#include "platform/gdi/window_dc_hook.h"
#include "platform/present/presentation.h"

namespace platform {

// client: the client area (GetDC, BeginPaint); otherwise the whole window (non-client painting).
// False for a window that does not exist or is not shown on any surface.
bool GetWindowDrawTarget(HWND hwnd, bool client, gdi::WindowDcTarget& target);

// Records that pixels of a top-level surface changed, so the next wait presents them.
void MarkSurfaceChanged(HWND topLevel, const ScreenRect& rectInSurface);

}  // namespace platform
