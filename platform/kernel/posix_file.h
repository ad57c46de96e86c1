// Small POSIX helpers that the kernel's file, stream and profile code share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Opens path with the given O_ flags (O_RDONLY, O_WRONLY or O_RDWR, maybe O_CREAT|O_TRUNC)
// only if it is a regular file: a FIFO, a device or a directory is refused at once
// (errno EACCES, or EISDIR for a directory) and never blocks the caller. Returns the
// descriptor, blocking mode restored, or -1 with errno set.
int OpenRegularFile(const std::string& path, int flags);

// The whole rest of an open file, held in pages of its own that go back to the system the
// moment it is dropped: a large file read leaves nothing behind in the heap.
class FileBytes {
public:
    static std::optional<FileBytes> Read(int fd);   // nullopt on a read error
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    ~FileBytes();
    std::string_view view() const { return {data_, size_}; }

private:
    FileBytes() = default;
    bool Grow(size_t capacity);

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

bool WriteAll(int fd, std::string_view bytes);

// Follows symbolic links in the last component (at most 40), so that a write replaces the
// file a link points to and keeps the link. A path that is no link comes back as it is.
std::string FollowSymlinks(const std::string& path);

std::string DirectoryOf(const std::string& path);   // "." for a bare name
std::string JoinPath(const std::string& directory, const std::string& name);   // one '/' between
std::string CurrentDirectory();                     // "/" if it cannot be found
bool IsBareFileName(std::string_view name);         // no directory part

}  // namespace platform
