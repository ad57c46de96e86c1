/*
 * Finds another program's window by class and title and posts messages to it, over one lazily
 * opened connection that the functions here share. The search hands back an X window id as a plain
 * number, which the sender takes later; the window may have gone in between, so both work under an
 * error trap.
 */
#include "platform/present/x11/x11_foreign_windows.h"

#include <windows.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <strings.h>

#include <string>

#include "platform/present/x11/x11_connection.h"

namespace platform::x11 {

namespace {

// A connection apart from the presentation's, so that nothing here reads its events.
Display* ForeignDisplay()
{
    // Tried once: if opening fails, the null is kept and later calls do not try again.
    static Display* display = [] {
        std::string error;
        return OpenDisplay(error);
    }();
    return display;
}

std::string TitleOf(Display* display, Window window)
{
    // Prefers the UTF-8 title, read up to 1024 four-byte units (4096 bytes), and falls back to the
    // older WM_NAME when that property is missing or has another type.
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success && data && type == utf8) {
        title.assign(reinterpret_cast<char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    // A reply of the wrong type may still have brought a buffer, so it is freed on both paths.
    if (data) XFree(data);
    return title;
}

// With both names null every window matches. When a class is asked for, a window without WM_CLASS
// never does, and the title is fetched only once the class fits.
bool Matches(Display* display, Window window, LPCSTR className, LPCSTR title)
{
    if (className) {
        XClassHint hint{nullptr, nullptr};
        if (!XGetClassHint(display, window, &hint)) return false;
        bool same = (hint.res_class && strcasecmp(hint.res_class, className) == 0) ||
                    (hint.res_name && strcasecmp(hint.res_name, className) == 0);
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        if (!same) return false;
    }
    return !title || strcasecmp(TitleOf(display, window).c_str(), title) == 0;
}

}  // namespace

// Top-level windows are the root's children, or under a window manager the clients that
// its frames hold one level further down.
uint64_t FindForeignWindow(const char* className, const char* title)
{
    Display* display = ForeignDisplay();
    if (!display) return 0;
    // Windows can vanish between being listed and being read, and Xlib's default error handler
    // would end the program.
    ErrorTrap trap(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    uint64_t found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // A root child is tested before the windows inside it, so a matching frame wins over its
        // client. X lists children from the bottom of the stack up, so among several matches the
        // lowest is found first.
        if (Matches(display, children[i], className, title)) {
            found = children[i];
            break;
        }
        Window* inner = nullptr;
        unsigned int innerCount = 0;
        if (XQueryTree(display, children[i], &root, &parent, &inner, &innerCount)) {
            for (unsigned int j = 0; j < innerCount && !found; ++j)
                if (Matches(display, inner[j], className, title)) found = inner[j];
            if (inner) XFree(inner);
        }
    }
    if (children) XFree(children);
    return found;
}

bool SendToForeignWindow(uint64_t window, unsigned msg, uint16_t wParam, int32_t lParam)
{
    Display* display = ForeignDisplay();
    if (!display) return false;
    ErrorTrap trap(display);
    // Zeroed so that the last three longs are 0, without which ReadClientMessage would not take
    // the message for a command.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type =
        msg == WM_COMMAND ? XInternAtom(display, "WM_COMMAND", False)
                          : XInternAtom(display, ("QUORAVEL_MESSAGE_" + std::to_string(msg)).c_str(), False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = wParam;
    event.xclient.data.l[1] = lParam;
    // With an empty event mask X delivers to the client that created the window. A missing window
    // shows up as an X error, not in this call's result, hence the answer from the trap.
    XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
    return trap.Succeeded();
}

}  // namespace platform::x11
