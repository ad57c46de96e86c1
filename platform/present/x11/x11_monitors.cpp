/*
 * Lists the active monitors as rectangles with exclusive right and bottom edges, falling back to
 * the whole screen, so the caller gets at least one.
 */
#include "platform/present/x11/x11_monitors.h"

#include <X11/extensions/Xrandr.h>

namespace platform::x11 {

std::vector<ScreenRect> Monitors(Display* display)
{
    std::vector<ScreenRect> monitors;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5 on the server, so the version is asked first.
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
        for (int i = 0; i < count; ++i) {
            if (info[i].width <= 0 || info[i].height <= 0) continue;
            const ScreenRect r{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
            // The primary goes to the front and the others keep the server's order: A, B
            // (primary), C becomes B, A, C.
            if (info[i].primary) monitors.insert(monitors.begin(), r);
            else monitors.push_back(r);
        }
        if (info) XRRFreeMonitors(info);
    }
    if (monitors.empty()) {
        const int screen = DefaultScreen(display);
        monitors.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    }
    return monitors;
}

}  // namespace platform::x11
