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

}  // namespace

void EndAtOnceWhenTheDisplayIsLost()
{
    XSetIOErrorHandler(EndProgram);
}

}  // namespace platform::sdl
