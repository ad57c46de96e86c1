#include "platform/startup/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

std::string LockPath()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/quoravel.lock";
    return "/tmp/quoravel-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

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
