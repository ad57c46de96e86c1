// Another program's window, mapped while the saver runs, listening for the keys that the
// saver must keep to itself. key_listener [--focus] maps a small black window (nothing that
// a screenshot of the saver would see) that selects key presses; with --focus it then takes
// the input focus (XSetInputFocus), as a program started behind the saver may. It prints "window ID" once that is done, then "key KEYCODE" for every
// key press it receives, and lives until it is killed.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool takeFocus = argc == 2 && std::strcmp(argv[1], "--focus") == 0;
    if (argc > 2 || (argc == 2 && !takeFocus)) {
        std::fprintf(stderr, "usage: key_listener [--focus]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "key_listener: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 16, 16, 240, 120, 0, 0,
                                              BlackPixel(display, screen));
    XStoreName(display, window, "key_listener");
    XSelectInput(display, window, StructureNotifyMask | KeyPressMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == window) break;
    }
    if (takeFocus) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    std::printf("window %lu\n", window);
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            std::printf("key %u\n", event.xkey.keycode);
            std::fflush(stdout);
        }
    }
}
