// Any bytes as a private-profile file: reading never crashes, every listed section and
// key reads back, and values are cut to the buffer with their zero.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <windows.h>

#include "scratch_file.h"

namespace {

std::vector<std::string> SplitList(const std::vector<char>& buffer, int count)
{
    std::vector<std::string> names;
    for (int at = 0; at < count;) {
        const std::string name(buffer.data() + at);
        names.push_back(name);
        at += static_cast<int>(name.size()) + 1;
    }
    return names;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "profile_read: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFile scratch("read.ini");
    FILE* out = std::fopen(scratch.path(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    const char* file = scratch.path();
    const int big = static_cast<int>(size) + 64;
    std::vector<char> list(static_cast<size_t>(big)), value(static_cast<size_t>(big));
    const int sectionBytes = GetPrivateProfileString(nullptr, nullptr, "", list.data(), big, file);
    Check(sectionBytes >= 0 && sectionBytes < big && list[sectionBytes] == '\0', "section list not ended");
    for (const std::string& section : SplitList(list, sectionBytes)) {
        std::vector<char> keys(static_cast<size_t>(big));
        const int keyBytes = GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), big, file);
        Check(keyBytes >= 0 && keyBytes < big && keys[keyBytes] == '\0', "key list not ended");
        for (const std::string& key : SplitList(keys, keyBytes)) {
            // A missing key would give each default; a value can equal at most one of them.
            std::vector<char> other(static_cast<size_t>(big));
            GetPrivateProfileString(section.c_str(), key.c_str(), "\x01one", other.data(), big, file);
            const int n = GetPrivateProfileString(section.c_str(), key.c_str(), "\x01two", value.data(), big, file);
            Check(n == static_cast<int>(std::strlen(value.data())), "count differs from the text copied");
            Check(std::strcmp(value.data(), other.data()) == 0, "a listed key is not found");
            // Any smaller buffer gets the same text cut, with its zero.
            const int small = 1 + (size ? data[0] % 8 : 0);
            char cut[9];
            const int m = GetPrivateProfileString(section.c_str(), key.c_str(), "", cut, small, file);
            Check(m == std::min(n, small - 1) && cut[m] == '\0' && std::memcmp(cut, value.data(), m) == 0, "cut value");
            GetPrivateProfileInt(section.c_str(), key.c_str(), -1, file);
        }
    }
    return 0;
}
