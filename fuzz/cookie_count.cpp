// The block-reading cookie count against the line-by-line reader, on any file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "memory_file.h"
#include "setup/cookie_count.h"
#include "tests/unit/core/literal_cookie_count.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MemoryFile file("cookie-count");
    // An input whose first byte has the high bit set stands behind a line of 64 KiB less the
    // low seven bits, so that it meets the count's first block edge inside a long line.
    std::vector<uint8_t> bytes;
    if (size > 0 && (data[0] & 0x80)) {
        bytes.assign(65536 - (data[0] & 0x7F), 'y');
        data++;
        size--;
    }
    bytes.insert(bytes.end(), data, data + size);
    file.Hold(bytes.data(), bytes.size());
    if (CountCookies(file.path()) != LiteralCookieCount(file.path())) abort();
    return 0;
}
