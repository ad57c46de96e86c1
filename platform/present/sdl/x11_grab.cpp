/*
 * Takes, drops and asks about X input on the connection and window that SDL already holds, so each
 * function first gets those two handles from SDL and makes no X request when the window is null or
 * not on X11.
 */
#include "platform/present/sdl/x11_grab.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace platform::sdl {

namespace {

bool X11WindowOf(SDL_Window* window, Display*& display, Window& xwindow)
{
    SDL_SysWMinfo info;
    // SDL reads this version to know which layout of info the caller was built with, so it has to
    // be set before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

}  // namespace

bool GrabInput(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11WindowOf(window, display, xwindow)) return false;
    int keyboard = XGrabKeyboard(display, xwindow, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    int pointer = XGrabPointer(display, xwindow, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XFlush(display);
    // One refusal is enough for false, and the grab that did succeed stays held until UngrabInput.
    return keyboard == GrabSuccess && pointer == GrabSuccess;
}

void UngrabInput(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11WindowOf(window, display, xwindow)) return;
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    // Ungrabs have no reply to wait for; unflushed, they could sit in Xlib's buffer while the
    // desktop still gets no input.
    XFlush(display);
}

bool QueryPointer(SDL_Window* anyWindow, int& x, int& y)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11WindowOf(anyWindow, display, xwindow)) return false;
    Window root = 0, child = 0;
    int winX = 0, winY = 0;
    unsigned int mask = 0;
    // x and y are relative to the root window; the call gives False when the pointer is on another
    // screen.
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &winX, &winY, &mask) == True;
}

void RingBell(SDL_Window* anyWindow)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (X11WindowOf(anyWindow, display, xwindow)) {
        XBell(display, 0);
        XFlush(display);
        return;
    }
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

}  // namespace platform::sdl
