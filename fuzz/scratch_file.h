// A private directory for a fuzzer's profile file, removed with it when the fuzzer exits.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

class ScratchFile {
public:
    explicit ScratchFile(const char* name)
    {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        directory_ = std::string(base) + "/quoravel-fuzz-XXXXXX";
        if (!mkdtemp(directory_.data())) std::abort();
        path_ = directory_ + "/" + name;
    }
    ~ScratchFile()
    {
        for (const std::string& left : {path_, path_ + ".lock"}) unlink(left.c_str());
        rmdir(directory_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const char* path() const { return path_.c_str(); }

private:
    std::string directory_, path_;
};
