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

ErrorTrap::ErrorTrap(Display* display) : display_(display)
{
    // Errors of earlier requests are not this trap's.
    XSync(display_, False);
    if (TrapDepth++ == 0) Trapped = false;
}

ErrorTrap::~ErrorTrap()
{
    XSync(display_, False);
    --TrapDepth;
}

bool ErrorTrap::Succeeded()
{
    XSync(display_, False);
    return !Trapped;
}

unsigned long ErrorTrap::FailedResource() const
{
    return TrappedResource;
}

}  // namespace platform::x11
