// What a window's device context needs from whoever owns the windows. GDI keeps only the
// window's handle in the DC and asks through this hook at every drawing operation, so that
// moves and destruction are always respected; the window system installs it as it loads.
#pragma once

#include <windows.h>

#include "platform/gdi/surface.h"

namespace platform::gdi {

// A rectangle in surface pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

struct WindowDcTarget {
    Surface* surface = nullptr;   // the surface the window is shown on
    int originX = 0, originY = 0; // the DC's (0,0) in surface coordinates
    PixelRect clip;               // what the DC may touch, in surface coordinates
    HWND surfaceOwner = 0;        // the window whose surface it is: changes are reported to it
};

struct WindowDcHook {
    // client: the client area; otherwise the whole window. False when the window does not
    // exist or is not on a surface.
    bool (*resolve)(HWND window, bool client, WindowDcTarget& target) = nullptr;
    // Pixels of surfaceOwner's surface changed and are to be shown.
    void (*changed)(HWND surfaceOwner, const PixelRect& rectInSurface) = nullptr;
};

// Gives back the hook it replaces. Without one, a window DC draws nothing and none is made.
WindowDcHook InstallWindowDcHook(WindowDcHook hook);

}  // namespace platform::gdi
