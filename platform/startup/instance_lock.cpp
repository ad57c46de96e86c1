#include "platform/startup/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Well under the 255 bytes of a file name, with room for the lock's prefix and suffix.
constexpr size_t kLongestEscapedDisplay = 160;

bool IsPlainNameByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '.' ||
           c == '_' || c == '-';
}

uint64_t Fnv1a(std::string_view text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

std::string LockPath()
{
    const char* display = std::getenv("DISPLAY");
    const std::string name = DisplayFileName(display ? display : "") + ".lock";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/quoravel-" + name;
    return "/tmp/quoravel-" + std::to_string(getuid()) + "-" + name;
}

}  // namespace

std::string DisplayFileName(std::string_view display)
{
    // Every byte outside a plain set is escaped as %XX ('%' too), so no two displays share a
    // name and none holds a '/'.
    std::string escaped;
    for (const unsigned char c : display) {
        if (IsPlainNameByte(c)) {
            escaped += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    // A value too long for a file name keeps its start for the reader and a hash of the whole.
    if (escaped.size() > kLongestEscapedDisplay) {
        char hash[20];
        std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(display)));
        escaped.resize(kLongestEscapedDisplay - 17);
        escaped += hash;
    }
    return escaped;
}

bool TakeInstanceLock()
{
    // The descriptor stays open for the life of the process; the lock ends with it,
    // also when the process is killed.
    int fd = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    close(fd);
    return false;
}

}  // namespace platform
