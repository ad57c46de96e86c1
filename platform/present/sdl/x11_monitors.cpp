/*
 * Reads the monitor rectangles over a connection that is opened and closed within the call, so no
 * SDL window is needed.
 */
#include "platform/present/sdl/x11_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace platform::sdl {

std::vector<SDL_Rect> X11Monitors()
{
    std::vector<SDL_Rect> monitors;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return monitors;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Monitor lists came with RandR 1.5: 1.4 is turned away, 1.5 and 2.0 go on.
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
        for (int i = 0; i < count; ++i) {
            SDL_Rect r{info[i].x, info[i].y, info[i].width, info[i].height};
            if (r.w <= 0 || r.h <= 0) continue;
            // A primary that the server lists third still lands at index 0, and the others keep
            // their order.
            if (info[i].primary) monitors.insert(monitors.begin(), r);
            else monitors.push_back(r);
        }
        if (info) XRRFreeMonitors(info);
    }
    XCloseDisplay(display);
    return monitors;
}

}  // namespace platform::sdl
