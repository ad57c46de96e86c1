#include "tools/idle/saver_process.h"

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace idle {

SaverProcess::~SaverProcess()
{
    if (pidFd_ >= 0) close(pidFd_);
}

bool SaverProcess::Start(std::string& error)
{
    char saverTail[] = "/s";
    char* argv[] = {program_.data(), saverTail, nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (failed) {
        error = "cannot start " + program_ + ": " + std::strerror(failed);
        return false;
    }
    pid_ = pid;
    // Through syscall: glibc 2.36 declares pidfd_open for C only.
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd_ < 0) {
        // Without a pidfd the end is not seen; wait for it here rather than start a second.
        error = std::string("cannot watch the saver: ") + std::strerror(errno);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return false;
    }
    return true;
}

void SaverProcess::Ended()
{
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    if (pidFd_ >= 0) close(pidFd_);
    pid_ = -1;
    pidFd_ = -1;
}

}  // namespace idle
