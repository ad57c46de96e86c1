// Writes one key of a private-profile file over and over, for tests that kill it at random
// moments. The key "Round" of the section "Kill test" goes up by one with each write,
// starting from what the file holds. One byte on standard output says that the writes
// have begun.
// Usage: profile_writer FILE
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: profile_writer FILE\n");
        return 2;
    }
    const char* file = argv[1];
    // Read as text: the integer reader's 16 bits would wrap round within a long test.
    char stored[32];
    GetPrivateProfileString("Kill test", "Round", "0", stored, sizeof stored, file);
    unsigned long round = std::strtoul(stored, nullptr, 10);
    std::fputc('.', stdout);
    std::fflush(stdout);
    for (;;) {
        const std::string next = std::to_string(++round);
        if (!WritePrivateProfileString("Kill test", "Round", next.c_str(), file)) {
            std::fprintf(stderr, "profile_writer: the write of round %lu failed\n", round);
            return 1;
        }
    }
}
