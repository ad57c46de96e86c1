// Plays the companion program in end-to-end tests: a top-level X window whose class and
// title are "Tormalin", counting the WM_COMMAND client messages it receives.
// Usage: tormalin COUNT_FILE   (the count is rewritten after every command)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tormalin COUNT_FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tormalin: cannot open the display\n");
        return 1;
    }
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
    XStoreName(display, window, "Tormalin");
    XClassHint hint;
    char name[] = "Tormalin";
    hint.res_name = name;
    hint.res_class = name;
    XSetClassHint(display, window, &hint);
    XSelectInput(display, window, StructureNotifyMask);
    const Atom command = XInternAtom(display, "WM_COMMAND", False);

    long commands = 0;
    auto writeCount = [&] {
        if (FILE* f = std::fopen(argv[1], "w")) {
            std::fprintf(f, "%ld\n", commands);
            std::fclose(f);
        }
    };
    writeCount();
    // The window is found by class and title; it need not be mapped, but a real program's would be.
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == command && event.xclient.format == 32 &&
            event.xclient.data.l[0] == 1000 && event.xclient.data.l[1] == 0) {
            ++commands;
            writeCount();
        }
    }
}
