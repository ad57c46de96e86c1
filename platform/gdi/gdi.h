// What the rest of the layer asks of GDI beyond the program's interface.
#pragma once

#include <windows.h>

namespace platform {

// A DC on a window: its client area (what GetDC gives) or the whole window, for
// non-client painting. Given back with ReleaseDC. 0 for a window that does not exist.
HDC GetWindowDeviceContext(HWND hwnd, bool client);

// An icon's size in pixels, for icon statics that take it; false for a bad handle.
bool GetIconSize(HICON icon, int& width, int& height);

}  // namespace platform
