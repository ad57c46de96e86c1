#include "platform/present/x11/x11_connection.h"

#include <cstdio>
#include <cstdlib>

namespace platform::x11 {

namespace {

// Xlib's handlers have no context of their own.
int TrapDepth = 0;
bool Trapped = false;
unsigned long TrappedResource = 0;

int EndProgram(Display*)
{
    // Nothing is left to tidy: settings files are replaced atomically and the running-copy
    // lock goes with the process.
    std::fputs("quoravel: the connection to the display was lost\n", stderr);
    std::_Exit(1);
}

int NoteProtocolError(Display* display, XErrorEvent* error)
{
    if (TrapDepth > 0) {
        Trapped = true;
        TrappedResource = error->resourceid;
        return 0;
    }
    // A window that vanished, or one that was not yet viewable for a focus request, is no news.
    static bool reported[256];
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch ||
        reported[error->error_code])
        return 0;
    reported[error->error_code] = true;
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "quoravel: the display refused a request (%s, request %d)\n", text, error->request_code);
    return 0;
}

}  // namespace

Display* OpenDisplay(std::string& error)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "cannot open the display: DISPLAY is not set";
        return nullptr;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        error = std::string("cannot open the display '") + name + "'";
        return nullptr;
    }
    XSetIOErrorHandler(EndProgram);
    XSetErrorHandler(NoteProtocolError);
    return display;
}

bool AwaitEvents(Display* display, int timeoutMs, pollfd* extra)
{
    // Flushing also reads what has come, into Xlib's queue, where poll cannot see it.
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    if (timeoutMs == 0 && !extra) return false;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, extra ? *extra : pollfd{-1, 0, 0}};
    if (poll(fds, extra ? 2 : 1, timeoutMs) <= 0) return false;
    if (extra) extra->revents = fds[1].revents;
    if (fds[0].revents) XEventsQueued(display, QueuedAfterReading);
    return true;
}

ErrorTrap::ErrorTrap(Display* display) : display_(display)
{
    // Errors of earlier requests are not this trap's.
    XSync(display_, False);
    if (TrapDepth++ == 0) Trapped = false;
}

ErrorTrap::~ErrorTrap()
{
    // A round trip only for requests made since the last answer.
    if (NextRequest(display_) != syncedBefore_) XSync(display_, False);
    --TrapDepth;
}

bool ErrorTrap::Succeeded()
{
    XSync(display_, False);
    syncedBefore_ = NextRequest(display_);
    return !Trapped;
}

unsigned long ErrorTrap::FailedResource() const
{
    return TrappedResource;
}

}  // namespace platform::x11
