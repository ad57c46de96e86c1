// Does what any other program could do behind the saver: grab the keyboard and the pointer
// on the root window. Prints one line, "keyboard RESULT pointer RESULT", RESULT being the
// server's answer (GrabSuccess, AlreadyGrabbed, GrabNotViewable, GrabFrozen, GrabInvalidTime).
// A grab it gets is released at once, so the probe itself never holds anything.
#include <X11/Xlib.h>

#include <cstdio>

namespace {

const char* GrabResultName(int result)
{
    switch (result) {
    case GrabSuccess: return "GrabSuccess";
    case AlreadyGrabbed: return "AlreadyGrabbed";
    case GrabInvalidTime: return "GrabInvalidTime";
    case GrabNotViewable: return "GrabNotViewable";
    case GrabFrozen: return "GrabFrozen";
    default: return "Unknown";
    }
}

}  // namespace

int main(int argc, char**)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: grab_probe\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "grab_probe: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                     None, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    std::printf("keyboard %s pointer %s\n", GrabResultName(keyboard), GrabResultName(pointer));
    XCloseDisplay(display);
    return 0;
}
