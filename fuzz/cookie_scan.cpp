// The cookie scan on a block read at a fuzzer-chosen offset with a fuzzer-chosen byte count:
// no shown line may start outside the bytes read or run past them, and the scan changes
// nothing but line ends and the ending marker.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/cookie_pick.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    const uint8_t* file = data + 4;
    const size_t fileSize = size - 4;
    const size_t offset = fileSize ? (size_t)(data[0] | data[1] << 8) % fileSize : 0;
    const size_t available = std::min<size_t>(COOKIE_BLOCK_SIZE, fileSize - offset);
    // -1 stands for a failed read, as _lread reports it.
    int requested = (int)((data[2] | data[3] << 8) % (COOKIE_BLOCK_SIZE + 2)) - 1;
    const int16_t bytesRead = (int16_t)std::min<int>(requested, (int)available);
    const size_t kept = bytesRead > 0 ? (size_t)bytesRead : 0;

    // Exactly the bytes read and the one zero behind them, so that any read beyond shows.
    std::vector<char> block(kept + 1);
    std::memcpy(block.data(), file + offset, kept);
    block[kept] = 0;
    const std::vector<char> before = block;

    CookieLines.count = 0;
    BOOL found = SplitCookieLines(block.data(), bytesRead);
    if (CookieLines.count < 0 || CookieLines.count > COOKIE_MAX_LINES) abort();
    if (!found && CookieLines.count != 0) abort();
    for (int16_t k = 0; k < CookieLines.count; k++) {
        const char* line = CookieLines.line[k];
        if (line < block.data() || line > block.data() + kept) abort();
        if (line + std::strlen(line) > block.data() + kept) abort();
    }
    for (size_t i = 0; i < kept; i++) {
        if (block[i] == before[i]) continue;
        if (block[i] != 0 || (before[i] != '\r' && before[i] != '\n' && before[i] != COOKIE_MARKER)) abort();
    }
    return 0;
}
