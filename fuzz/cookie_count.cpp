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

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += (size_t)n;
    }
    return done == size;
}

// An input whose first byte has the high bit set stands behind a line of 64 KiB less the
// low seven bits, so that it meets the count's first block edge inside a long line.
bool WriteScratch(const uint8_t* data, size_t size)
{
    int fd = open(ScratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    bool written = true;
    if (size > 0 && (data[0] & 0x80)) {
        static const std::string line(65536, 'y');
        written = WriteAll(fd, (const uint8_t*)line.data(), line.size() - (data[0] & 0x7F));
        data++;
        size--;
    }
    written = written && WriteAll(fd, data, size);
    close(fd);
    return written;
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
