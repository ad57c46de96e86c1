#include "platform/present/sdl/x11_display_loss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace platform::sdl {

namespace {

// Nothing is left to tidy with the display gone: settings files are replaced atomically
// and the running-copy lock goes with the process.
int EndProgram(Display*)
{
    std::fputs("quoravel: the connection to the display was lost\n", stderr);
    std::_Exit(1);
}

// Reports each kind of error once; a window that vanished is no news.
int NoteProtocolError(Display* display, XErrorEvent* error)
{
    static bool reported[256];
    if (error->error_code == BadWindow || reported[error->error_code]) return 0;
    reported[error->error_code] = true;
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "quoravel: the display refused a request (%s, request %d)\n", text, error->request_code);
    return 0;
}

}  // namespace

void SurviveProtocolErrors()
{
    XSetErrorHandler(NoteProtocolError);
}

void EndAtOnceWhenTheDisplayIsLost()
{
    XSetIOErrorHandler(EndProgram);
}

}  // namespace platform::sdl
