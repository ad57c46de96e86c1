// The floor the saver is measured against: the least an Xlib program can do to show what
// the saver shows. A black full-screen window, and a bitmap of a cookie's size with a
// 1-pixel black border that moves diagonally by one pixel per tick and bounces off the
// edges, copied from a server pixmap with XCopyArea (or, with --put, sent from our own
// memory with XPutImage at every tick, as a presentation without server-side motion does).
// A key press ends it at once.
//
//     cookie_floor [--width W] [--height H] [--tick-ms MS] [--put]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int width = 400, height = 60;   // the bitmap, border included
    int tickMs = 50;                // the saver's timer at Elapse 1
    bool put = false;
};

bool ParsePositive(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v <= 0 || v > 32767) return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--put") options.put = true;
        else if (arg == "--width" && hasValue) { if (!ParsePositive(argv[++i], options.width)) return false; }
        else if (arg == "--height" && hasValue) { if (!ParsePositive(argv[++i], options.height)) return false; }
        else if (arg == "--tick-ms" && hasValue) { if (!ParsePositive(argv[++i], options.tickMs)) return false; }
        else return false;
    }
    return true;
}

// One axis of the motion: one pixel per tick, reversing on the tick that touches an edge.
void Step(int& at, int& delta, int size, int room)
{
    if (at + size >= room || at <= 0) delta = -delta;
    at += delta;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: cookie_floor [--width W] [--height H] [--tick-ms MS] [--put]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cookie_floor: cannot open display %s\n", XDisplayName(nullptr));
        return 1;
    }
    const int screen = DefaultScreen(display);
    const ::Window root = RootWindow(display, screen);
    const int screenW = DisplayWidth(display, screen), screenH = DisplayHeight(display, screen);
    const int depth = DefaultDepth(display, screen);
    const unsigned long black = BlackPixel(display, screen);
    XColor green{};
    green.green = 0xFFFF;
    green.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(display, DefaultColormap(display, screen), &green);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = black;
    attributes.event_mask = KeyPressMask;
    const ::Window window = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(screenW),
                                          static_cast<unsigned>(screenH), 0, CopyFromParent, InputOutput,
                                          CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);

    const auto w = static_cast<unsigned>(options.width), h = static_cast<unsigned>(options.height);
    Pixmap pixmap = 0;
    XImage* image = nullptr;
    std::vector<uint32_t> pixels;
    if (options.put) {
        // Our own copy of the bitmap, sent whole at every tick.
        pixels.assign(size_t(w) * h, static_cast<uint32_t>(black));
        for (unsigned y = 1; y + 1 < h; ++y)
            for (unsigned x = 1; x + 1 < w; ++x) pixels[size_t(y) * w + x] = static_cast<uint32_t>(green.pixel);
        image = XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(depth), ZPixmap, 0,
                             reinterpret_cast<char*>(pixels.data()), w, h, 32, 0);
    } else {
        pixmap = XCreatePixmap(display, window, w, h, static_cast<unsigned>(depth));
        XSetForeground(display, gc, black);
        XFillRectangle(display, pixmap, gc, 0, 0, w, h);
        XSetForeground(display, gc, green.pixel);
        if (w > 2 && h > 2) XFillRectangle(display, pixmap, gc, 1, 1, w - 2, h - 2);
    }

    int x = (screenW - options.width) / 2, y = (screenH - options.height) / 2, dx = 1, dy = 1;
    bool grabbed = false;
    const auto tick = std::chrono::milliseconds(options.tickMs);
    auto due = Clock::now();
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress) {
                XDestroyWindow(display, window);
                XCloseDisplay(display);
                return 0;
            }
        }
        const auto now = Clock::now();
        if (now >= due) {
            // The keyboard comes to us once the window is viewable.
            if (!grabbed)
                grabbed = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
            Step(x, dx, options.width, screenW);
            Step(y, dy, options.height, screenH);
            if (image) XPutImage(display, window, gc, image, 0, 0, x, y, w, h);
            else XCopyArea(display, pixmap, window, gc, 0, 0, w, h, x, y);
            XFlush(display);
            due += tick;
            if (due < now) due = now + tick;   // a stall is not made up for with a burst
            continue;
        }
        pollfd connection{fd, POLLIN, 0};
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        poll(&connection, 1, static_cast<int>(wait));
    }
}
