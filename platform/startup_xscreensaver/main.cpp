// The start-up for xscreensaver: the saver drawn into the window that xscreensaver hands
// over, which keeps the keyboard, the mouse and the locking to itself. xscreensaver may run
// several at once (a preview beside the real one), so no copy waits for another.
#include <windows.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/module.h"
#include "platform/present/sdl/x11_embedded_presentation.h"

namespace {

const char Usage[] =
    "usage: quoravel-xscreensaver [-root | -window-id ID] [-install] [-visual VISUAL] [-geometry GEOMETRY]\n"
    "Shows Quoravel's cookies, with the settings of control.ini, in the window that xscreensaver\n"
    "hands over (XSCREENSAVER_WINDOW), else in window ID (decimal or 0x hex) or on the root window.\n"
    "xscreensaver keeps the keyboard, the mouse and the locking; SIGTERM or SIGINT ends it.\n"
    "-install, -visual and -geometry are accepted and ignored.\n";

constexpr int kUsageError = 2;

int EndPipe[2] = {-1, -1};

void RequestEnd(int)
{
    const int saved = errno;
    const ssize_t written = write(EndPipe[1], "x", 1);
    (void)written;   // a full pipe already holds a request
    errno = saved;
}

bool InstallEndSignals()
{
    if (pipe2(EndPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action = {};
    action.sa_handler = RequestEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

// Decimal, or hexadecimal after "0x"; nothing else, so that a typo names no other window.
bool ParseWindowId(const char* text, unsigned long& id)
{
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (!(base == 16 ? std::isxdigit(first) : std::isdigit(first))) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, base);
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull) return false;
    id = static_cast<unsigned long>(value);
    return true;
}

int UsageError(const char* format, const char* what)
{
    std::fprintf(stderr, "quoravel-xscreensaver: ");
    std::fprintf(stderr, format, what);
    std::fprintf(stderr, "\n%s", Usage);
    return kUsageError;
}

// "--name" is taken as "-name", as the other xscreensaver programs do.
bool IsOption(const char* arg, const char* name)
{
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    return std::strcmp(arg, name) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bool root = false;
    const char* windowArg = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (IsOption(arg, "-help") || std::strcmp(arg, "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (IsOption(arg, "-root")) {
            root = true;
        } else if (IsOption(arg, "-install")) {
        } else if (IsOption(arg, "-window-id") || IsOption(arg, "-visual") || IsOption(arg, "-geometry")) {
            if (i + 1 >= argc) return UsageError("%s needs a value", arg);
            if (IsOption(arg, "-window-id")) windowArg = argv[i + 1];
            ++i;
        } else {
            return UsageError("unknown option '%s'", arg);
        }
    }
    if (root && windowArg) return UsageError("%s", "give either -root or -window-id, not both");

    // xscreensaver names its window in the environment, and a hack started with -root
    // draws there: its window covers the real root.
    unsigned long window = 0;
    const char* handedOver = std::getenv("XSCREENSAVER_WINDOW");
    if (windowArg) {
        if (!ParseWindowId(windowArg, window)) return UsageError("'%s' is no window id", windowArg);
    } else if (handedOver && *handedOver) {
        if (!ParseWindowId(handedOver, window)) {
            std::fprintf(stderr, "quoravel-xscreensaver: XSCREENSAVER_WINDOW='%s' is no window id\n", handedOver);
            return 1;
        }
    } else if (!root) {
        return UsageError("%s", "no window to draw into: give -root or -window-id ID, or let xscreensaver start it");
    }

    if (!InstallEndSignals()) {
        std::fprintf(stderr, "quoravel-xscreensaver: cannot watch for SIGTERM: %s\n", std::strerror(errno));
        return 1;
    }
    HINSTANCE instance = platform::RegisterModule(&QuoravelResources);
    std::string error;
    auto presentation = platform::sdl::CreateEmbeddedPresentation(window, EndPipe[0], error);
    if (!presentation) {
        std::fprintf(stderr, "quoravel-xscreensaver: %s\n", error.c_str());
        return 1;
    }
    platform::InstallPresentation(std::move(presentation));
    char saverTail[] = "/s";
    const int exitCode = WinMain(instance, 0, saverTail, SW_SHOWNORMAL);
    platform::InstallPresentation(nullptr);
    return exitCode;
}
