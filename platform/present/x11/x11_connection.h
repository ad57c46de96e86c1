// The connection to the X display: opening it with a clear message, what happens when it
// is lost, and which refused requests matter.
#pragma once

#include <X11/Xlib.h>
#include <poll.h>

#include <string>

namespace platform::x11 {

// Opens $DISPLAY. On failure, error names the display (or says that DISPLAY is unset).
// The connection then ends the program at once with exit code 1 when it is lost (Xlib's
// own handler calls exit(), whose static destructors would wait on the dead display), and
// survives refused requests: an error about a window that has just gone must not end a
// protected saver without its password. Errors other than about vanished windows are
// reported once per kind on stderr.
Display* OpenDisplay(std::string& error);

// Sends what we asked of the server and waits up to timeoutMs (-1: no limit, 0: only a
// look) until events are in Xlib's queue or extra, when given, is ready (its revents say
// so); false when the time ran out first. The socket is read only when it has
// something, and once: Xlib's own checks (XPending) read it twice at every call, which
// a saver asking between its ticks pays for twenty times a second.
bool AwaitEvents(Display* display, int timeoutMs, pollfd* extra = nullptr);

// Records the errors of the requests made while it lives instead of reporting them.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Waits for the server's answer to everything asked so far; true when nothing was refused.
    bool Succeeded();
    // The resource of the last refused request, when it named one.
    unsigned long FailedResource() const;

private:
    Display* display_;
    unsigned long syncedBefore_ = 0;   // the next request's number when the server last answered
};

}  // namespace platform::x11
