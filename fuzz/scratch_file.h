// A private directory for a fuzzer's files, emptied and removed when the fuzzer exits.
#pragma once

#include <dirent.h>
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
        path_ = Beside(name);
    }
    ~ScratchFile()
    {
        // Whatever the code under test made there too: locks, temporary files.
        if (DIR* dir = opendir(directory_.c_str())) {
            while (const dirent* entry = readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    unlink((directory_ + "/" + entry->d_name).c_str());
            closedir(dir);
        }
        rmdir(directory_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const char* path() const { return path_.c_str(); }
    // Another file in the same directory.
    std::string Beside(const char* name) const { return directory_ + "/" + name; }

private:
    std::string directory_, path_;
};
