// The block-reading cookie count against the line-by-line reader, on any file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "setup/cookie_count.h"
#include "tests/unit/core/literal_cookie_count.h"

namespace {

const std::string& ScratchFile()
{
    static const std::string path = "/tmp/quoravel-fuzz-count-" + std::to_string(getpid()) + ".dat";
    return path;
}

bool WriteScratch(const uint8_t* data, size_t size)
{
    int fd = open(ScratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += (size_t)n;
    }
    close(fd);
    return done == size;
}

struct RemoveScratchAtExit {
    ~RemoveScratchAtExit() { unlink(ScratchFile().c_str()); }
} RemoveScratch;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteScratch(data, size)) return 0;
    if (CountCookies(ScratchFile().c_str()) != LiteralCookieCount(ScratchFile().c_str())) abort();
    return 0;
}
