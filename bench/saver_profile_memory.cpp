// What a large control.ini costs the running saver in memory: the saver runs on a headless
// screen once with an ordinary control.ini and once with one of about 50 MB, each in its
// own process, and reports its resident size (VmRSS) once it shows its first cookie and
// the peak (VmHWM) up to then. The ratio of the two resident sizes is the figure to watch.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/saver_support.h"

namespace {

struct Resident {
    long rssKb = -1;
    long hwmKb = -1;
};

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::stol(line.substr(length));
    return -1;
}

// Comments and keys that nobody reads, in the saver's own section before its keys, so
// that every read goes through the whole file.
std::string Settings(size_t fillerBytes)
{
    std::string text;
    // One allocation of its own, so that making the text leaves no freed heap behind.
    text.reserve(fillerBytes + 4096);
    for (long n = 0; text.size() < fillerBytes; ++n)
        text += "; note " + std::to_string(n) + "\r\nentry" + std::to_string(n) + "=a value of some length, " +
                std::to_string(n * 7919) + "\r\n";
    return text + "Speed=4\r\nElapse=1\r\n";
}

// Runs the saver in a child process, so that each measurement starts from a fresh process
// that holds no other copy of the file.
Resident MeasureSaver(size_t fillerBytes)
{
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(channel[0]);
        Resident seen;
        std::string settings = Settings(fillerBytes);
        const bool ran = RunInsideSaver(1280, 1024, OneCookieFile({"A saying", "of two lines"}), settings, [&] {
            // Our own copy of the file's text is no part of what the saver keeps.
            std::string().swap(settings);
            seen.rssKb = StatusKb("VmRSS:");
            seen.hwmKb = StatusKb("VmHWM:");
        });
        if (!ran) seen = {};
        const ssize_t written = write(channel[1], &seen, sizeof seen);
        _exit(written == sizeof seen ? 0 : 1);
    }
    close(channel[1]);
    Resident seen;
    if (read(channel[0], &seen, sizeof seen) != sizeof seen) seen = {};
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return seen;
}

}  // namespace

int main()
{
    const size_t large = 50u << 20;
    const Resident reference = MeasureSaver(0);
    const Resident measured = MeasureSaver(large);
    if (reference.rssKb <= 0 || measured.rssKb <= 0) {
        std::fprintf(stderr, "the saver did not run\n");
        return 1;
    }
    std::printf("ordinary control.ini: resident %.1f MB, peak %.1f MB\n", reference.rssKb / 1024.0,
                reference.hwmKb / 1024.0);
    std::printf("control.ini of %zu MB: resident %.1f MB, peak %.1f MB\n", large >> 20, measured.rssKb / 1024.0,
                measured.hwmKb / 1024.0);
    std::printf("resident with the large file / with the ordinary one: %.2f\n",
                static_cast<double>(measured.rssKb) / static_cast<double>(reference.rssKb));
    return 0;
}
