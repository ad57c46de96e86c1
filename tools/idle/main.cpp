// quoravel-idle: starts `quoravel /s` when the X server's screen-saver timer says the user
// has been idle for the chosen time (`xset s SECONDS`), and not while a program holds an
// inhibitor on the session bus's org.freedesktop.ScreenSaver. The saver itself stays free
// of D-Bus and of the screen-saver extension; this small program is all that needs them.
#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tools/idle/saver_process.h"
#include "tools/idle/screensaver_service.h"
#include "tools/idle/server_timer.h"

namespace {

const char Usage[] =
    "usage: quoravel-idle\n"
    "Starts 'quoravel /s' (the quoravel beside this program) when the X server's screen-saver\n"
    "timer runs out, and not while a program holds an inhibitor on the session bus's\n"
    "org.freedesktop.ScreenSaver. The idle time is the X server's: 'xset s SECONDS'.\n"
    "It runs until the display goes away; start it with the session.\n";

// The saver is the quoravel in this program's own directory, so that a build and an
// installed copy each start their own.
std::string SaverBesideUs()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "quoravel";
    std::string self(path, static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + "quoravel";
}

void Report(const std::string& what)
{
    std::fprintf(stderr, "quoravel-idle: %s\n", what.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        std::fprintf(stderr, "quoravel-idle: unknown option '%s'\n%s", argv[i], Usage);
        return 2;
    }

    std::string error;
    auto timer = idle::ServerTimer::Open(error);
    if (!timer) {
        Report(error);
        return 1;
    }
    if (timer->IdleSeconds() == 0) Report("the X server's screen-saver timer is off: set the idle time with 'xset s SECONDS'");

    idle::SaverProcess saver(SaverBesideUs());
    auto startSaver = [&] {
        if (saver.Running()) return;
        std::string failure;
        if (!saver.Start(failure)) Report(failure);
    };
    // The timer stands still while an inhibitor is held and starts anew when the last goes.
    auto heldChanged = [&](bool held) { timer->Suspend(held); };
    auto service = idle::ScreenSaverService::Open(heldChanged, error);
    if (!service) Report(error + "; inhibitors are not heard");

    for (;;) {
        // Both libraries may already hold what they read during an earlier call.
        if (service && !service->Process()) {
            Report("the session bus went away; inhibitors are no longer heard");
            service.reset();
        }
        if (timer->CameOn() && !(service && service->Held())) startSaver();
        pollfd fds[3] = {{timer->Fd(), POLLIN, 0}, {service ? service->Fd() : -1, POLLIN, 0}, {saver.Fd(), POLLIN, 0}};
        if (poll(fds, 3, -1) > 0 && fds[2].revents) saver.Ended();
    }
}
