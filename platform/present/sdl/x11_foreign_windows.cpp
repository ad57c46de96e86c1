#include "platform/present/sdl/x11_foreign_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <strings.h>

#include <string>

#include "platform/user/foreign_windows.h"

namespace platform::sdl {

namespace {

// Our own connection, apart from SDL's, so that nothing here disturbs SDL's event stream.
Display* ForeignDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

bool xError = false;
int RememberError(Display*, XErrorEvent*)
{
    xError = true;
    return 0;
}

// Runs an Xlib request that may name a window that has just gone away.
template <typename F>
bool Guarded(Display* display, F request)
{
    XSync(display, False);
    xError = false;
    auto previous = XSetErrorHandler(RememberError);
    request();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !xError;
}

std::string TitleOf(Display* display, Window window)
{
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
    if (data) XFree(data);
    return title;
}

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

// Top-level windows are the root's children, or under a window manager the clients that
// its frames hold one level further down.
uint64_t Find(LPCSTR className, LPCSTR title)
{
    Display* display = ForeignDisplay();
    if (!display) return 0;
    uint64_t found = 0;
    Guarded(display, [&] {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return;
        for (unsigned int i = 0; i < count && !found; ++i) {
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
    });
    return found;
}

// A message reaches another program as a client message of type WM_COMMAND (or the
// message's own number for others), with wParam and lParam in its first two longs.
bool Send(uint64_t window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Display* display = ForeignDisplay();
    if (!display) return false;
    return Guarded(display, [&] {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<Window>(window);
        event.xclient.message_type =
            msg == WM_COMMAND ? XInternAtom(display, "WM_COMMAND", False)
                              : XInternAtom(display, ("QUORAVEL_MESSAGE_" + std::to_string(msg)).c_str(), False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = wParam;
        event.xclient.data.l[1] = static_cast<long>(static_cast<int32_t>(lParam));
        XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
    });
}

}  // namespace

void InstallX11ForeignWindows()
{
    if (!ForeignDisplay()) return;
    InstallForeignWindowHooks({Find, Send});
}

}  // namespace platform::sdl
