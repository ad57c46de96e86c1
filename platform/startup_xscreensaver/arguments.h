// The command line of quoravel-xscreensaver, in every form that xscreensaver and its
// settings panel use: -root or --root, -window-id ID or --window-id ID, both at once, and
// the window that xscreensaver names in XSCREENSAVER_WINDOW.
#pragma once

#include <string>

namespace platform::xscreensaver {

extern const char Usage[];

enum class Request {
    Draw,             // draw into `window`
    ShowUsage,        // --help: the usage on standard output, exit code 0
    UsageError,       // `error`, then the usage on standard error, exit code 2
    EnvironmentError  // `error` on standard error, exit code 1
};

struct Arguments {
    Request request = Request::Draw;
    unsigned long window = 0;  // 0: the root window
    std::string error;
};

// handedOver is XSCREENSAVER_WINDOW, or null when it is not set. A window id on the command
// line wins over -root and over the environment; -root draws into the window the
// environment names, as xscreensaver's own window covers the real root.
Arguments ParseArguments(int argc, const char* const argv[], const char* handedOver);

// Decimal, or hexadecimal after "0x"; nothing else, so that a typo names no other window.
bool ParseWindowId(const char* text, unsigned long& id);

}  // namespace platform::xscreensaver
