/*
 * Turns the X server's own idle timer into something a main loop can wait on. Open connects,
 * checks the extension, asks each screen's root window for saver events and tries to register an
 * invisible saver window there. From then on a caller can wait on Fd and let CameOn drain the
 * queue, which picks out saver events by the event base that Open stored. Suspend and IdleSeconds
 * use the same connection, which the destructor closes.
 */
#include "tools/idle/server_timer.h"

#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>

namespace idle {

namespace {

// An Xlib error handler gets no user data, so the error code travels through this global. Zero
// means no refusal, and Open resets it after reporting one.
int SetAttributesRefusal = 0;

int NoteRefusal(Display*, XErrorEvent* event)
{
    SetAttributesRefusal = event->error_code;
    return 0;
}

// Xlib ends the process itself if this handler returns, so the message has to be printed here.
int DisplayLost(Display*)
{
    std::fputs("quoravel-idle: the connection to the display was lost\n", stderr);
    std::exit(1);
}

}  // namespace

std::unique_ptr<ServerTimer> ServerTimer::Open(std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the display (is DISPLAY set?)";
        return nullptr;
    }
    // From here the timer owns the display, so the early return below closes it through the
    // destructor.
    std::unique_ptr<ServerTimer> timer(new ServerTimer(display));
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XScreenSaverQueryExtension(display, &timer->eventBase_, &errorBase) ||
        !XScreenSaverQueryVersion(display, &major, &minor) || (major == 1 && minor < 1)) {
        error = "the X server has no MIT-SCREEN-SAVER extension (1.1 or later)";
        return nullptr;
    }
    XSetIOErrorHandler(DisplayLost);
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        const Window root = RootWindow(display, screen);
        XScreenSaverSelectInput(display, root, ScreenSaverNotifyMask);
        // One client at a time may give the server a saver window of its own; an
        // InputOnly one off the screen shows nothing, so the saver stays in view.
        XSetWindowAttributes attributes = {};
        const auto previous = XSetErrorHandler(NoteRefusal);
        XScreenSaverSetAttributes(display, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
        // Errors arrive asynchronously. Waiting for the server here makes a refusal arrive while
        // NoteRefusal is still installed; later it would reach the previous handler, and Xlib's
        // default one exits.
        XSync(display, False);
        XSetErrorHandler(previous);
        if (SetAttributesRefusal) {
            std::fprintf(stderr, "quoravel-idle: another program keeps the X server's screen-saver window of screen %d; "
                                 "the server's own blanking may hide the saver\n", screen);
            SetAttributesRefusal = 0;
        }
    }
    XFlush(display);
    return timer;
}

ServerTimer::ServerTimer(Display* display) : display_(display) {}

ServerTimer::~ServerTimer()
{
    XCloseDisplay(display_);
}

int ServerTimer::Fd() const
{
    return ConnectionNumber(display_);
}

bool ServerTimer::CameOn()
{
    bool cameOn = false;
    // The queue is emptied completely, because events that Xlib has already read no longer make
    // the descriptor readable.
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == eventBase_ + ScreenSaverNotify &&
            reinterpret_cast<XScreenSaverNotifyEvent&>(event).state == ScreenSaverOn)
            cameOn = true;
    }
    return cameOn;
}

void ServerTimer::Suspend(bool suspended)
{
    XScreenSaverSuspend(display_, suspended ? True : False);
    // The request has no reply to wait for, so without the flush it could stay in Xlib's buffer.
    XFlush(display_);
}

int ServerTimer::IdleSeconds()
{
    int timeout = 0;
    int interval = 0;
    int blanking = 0;
    int exposures = 0;
    XGetScreenSaver(display_, &timeout, &interval, &blanking, &exposures);
    return timeout;
}

}  // namespace idle
