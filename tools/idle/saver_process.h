// The saver that the watcher starts: `quoravel /s`, one at a time.
#pragma once

#include <sys/types.h>

#include <string>

namespace idle {

class SaverProcess {
public:
    explicit SaverProcess(std::string program) : program_(std::move(program)) {}
    ~SaverProcess();
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    bool Running() const { return pid_ > 0; }
    // Starts the saver; false with the reason in error when it cannot be started.
    bool Start(std::string& error);
    // Readable once the running saver has ended; -1 while none runs.
    int Fd() const { return pidFd_; }
    // Collects the saver that ended.
    void Ended();

private:
    std::string program_;
    pid_t pid_ = -1;
    int pidFd_ = -1;
};

}  // namespace idle
