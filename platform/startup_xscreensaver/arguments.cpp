/*
 * Turns the command line and the handed-over window into one Arguments value: a window to draw
 * into, or a refusal with its text. ParseArguments reads the options first and chooses the window
 * only afterwards, so their order does not decide which source wins. A help request or a bad
 * option ends the scan at once. Ids from the option and from the environment both go through
 * ParseWindowId, but fail with different requests.
 */
#include "platform/startup_xscreensaver/arguments.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::xscreensaver {

const char Usage[] =
    "usage: quoravel-xscreensaver [-root] [-window-id ID] [-install] [-visual VISUAL] [-geometry GEOMETRY]\n"
    "Shows Quoravel's cookies, with the settings of control.ini, in window ID (decimal or 0x hex),\n"
    "else in the window that xscreensaver hands over (XSCREENSAVER_WINDOW), else with -root on the\n"
    "root window. Every option may also be written with two dashes (--root, --window-id ID).\n"
    "xscreensaver keeps the keyboard, the mouse and the locking; SIGTERM or SIGINT ends it.\n"
    "-install, -visual and -geometry are accepted and ignored.\n";

// "0x1A" and "26" both give 26. On failure id is left untouched. Zero is refused, because
// Arguments uses 0 for the root window.
bool ParseWindowId(const char* text, unsigned long& id)
{
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    // Digits only, to the end: strtoull alone would also take a second "0x", blanks or a sign.
    const size_t digits = std::strspn(text, base == 16 ? "0123456789abcdefABCDEF" : "0123456789");
    // "12ab" stops after two digits at 'a' and is refused; "0x" has no digits at all.
    if (digits == 0 || text[digits] != '\0') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, base);
    // errno catches a number too large even for strtoull; the last test keeps the id within 32
    // bits.
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull) return false;
    id = static_cast<unsigned long>(value);
    return true;
}

namespace {

// "--name" is taken as "-name", as the other xscreensaver programs do.
bool IsOption(const char* arg, const char* name)
{
    // Only one dash is dropped: "--root" compares as "-root", while "---root" matches nothing.
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    return std::strcmp(arg, name) == 0;
}

Arguments Refuse(Request request, std::string error)
{
    Arguments refused;
    refused.request = request;
    refused.error = std::move(error);
    return refused;
}

}  // namespace

Arguments ParseArguments(int argc, const char* const argv[], const char* handedOver)
{
    bool root = false;
    const char* windowArg = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (IsOption(arg, "-help") || std::strcmp(arg, "-h") == 0) return Refuse(Request::ShowUsage, "");
        if (IsOption(arg, "-root")) {
            root = true;
        } else if (IsOption(arg, "-install")) {
        } else if (IsOption(arg, "-window-id") || IsOption(arg, "-visual") || IsOption(arg, "-geometry")) {
            // The next argument is taken as the value whatever it looks like, so "-window-id
            // -root" fails later as a bad id.
            if (i + 1 >= argc) return Refuse(Request::UsageError, std::string(arg) + " needs a value");
            // A repeated option overwrites the earlier one, and only the last id is parsed.
            if (IsOption(arg, "-window-id")) windowArg = argv[i + 1];
            ++i;
        } else {
            return Refuse(Request::UsageError, "unknown option '" + std::string(arg) + "'");
        }
    }

    Arguments chosen;
    if (windowArg) {
        if (!ParseWindowId(windowArg, chosen.window))
            return Refuse(Request::UsageError, "'" + std::string(windowArg) + "' is no window id");
    } else if (handedOver && *handedOver) {
        if (!ParseWindowId(handedOver, chosen.window))
            return Refuse(Request::EnvironmentError, "XSCREENSAVER_WINDOW='" + std::string(handedOver) + "' is no window id");
    } else if (!root) {
        return Refuse(Request::UsageError, "no window to draw into: give -root or -window-id ID, or let xscreensaver start it");
    }
    // With -root alone, window keeps its default 0.
    return chosen;
}

}  // namespace platform::xscreensaver
