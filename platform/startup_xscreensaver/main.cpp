// The start-up for xscreensaver: the saver drawn into the window that xscreensaver hands
// over, which keeps the keyboard, the mouse and the locking to itself. xscreensaver may run
// several at once (a preview beside the real one), so no copy waits for another.
#include <windows.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/font_match.h"
#include "platform/kernel/module.h"
#include "platform/present/x11/x11_embedded_presentation.h"
#include "platform/startup_xscreensaver/arguments.h"

namespace {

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

int Report(const platform::xscreensaver::Arguments& arguments)
{
    using platform::xscreensaver::Request;
    switch (arguments.request) {
    case Request::ShowUsage:
        std::fputs(platform::xscreensaver::Usage, stdout);
        return 0;
    case Request::UsageError:
        std::fprintf(stderr, "quoravel-xscreensaver: %s\n%s", arguments.error.c_str(), platform::xscreensaver::Usage);
        return kUsageError;
    case Request::EnvironmentError:
        std::fprintf(stderr, "quoravel-xscreensaver: %s\n", arguments.error.c_str());
        return 1;
    case Request::Draw:
        break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::xscreensaver::ParseArguments(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    if (arguments.request != platform::xscreensaver::Request::Draw) return Report(arguments);

    if (!InstallEndSignals()) {
        std::fprintf(stderr, "quoravel-xscreensaver: cannot watch for SIGTERM: %s\n", std::strerror(errno));
        return 1;
    }
    platform::gdi::StartLoadingFonts();
    HINSTANCE instance = platform::RegisterModule(&QuoravelResources);
    std::string error;
    auto presentation = platform::x11::CreateEmbeddedPresentation(arguments.window, EndPipe[0], error);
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
