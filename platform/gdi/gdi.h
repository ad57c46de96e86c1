// What the rest of the layer asks of GDI beyond the program's interface.
#pragma once

#include <windows.h>

namespace platform {

// A DC for window W, its client area or the whole window, that GDI resolves through the
// window-DC hook at every drawing operation. 0 while no hook is installed.
HDC CreateWindowDc(HWND window, bool client);
// Frees a DC made by CreateWindowDc; false for any other handle.
bool DeleteWindowDc(HDC dc);

// An icon's size in pixels, for icon statics that take it; false for a bad handle.
bool GetIconSize(HICON icon, int& width, int& height);

}  // namespace platform
