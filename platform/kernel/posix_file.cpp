/*
 * Opens, reads and writes files through raw descriptors and works out paths as plain text.
 * Interrupted reads and writes are retried, and failures come back as return values, not
 * exceptions. File contents are collected in an anonymous memory mapping with a single owner,
 * which grows as data arrives and is unmapped by the destructor. Link following builds on the
 * directory and join helpers to resolve relative targets.
 */
#include "platform/kernel/posix_file.h"

#include <cerrno>
#include <cstring>

#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int OpenRegularFile(const std::string& path, int flags)
{
    // O_NONBLOCK so that opening a FIFO without a writer returns at once instead of waiting.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    struct stat st;
    int error = 0;
    // The type is taken from the descriptor, not the path, so the file examined is the one that
    // was opened even if the name changes meanwhile.
    if (fstat(fd, &st) != 0) error = errno;
    else if (S_ISDIR(st.st_mode)) error = EISDIR;
    else if (!S_ISREG(st.st_mode)) error = EACCES;
    if (error) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = error;
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

std::optional<FileBytes> FileBytes::Read(int fd)
{
    FileBytes bytes;
    struct stat st;
    // One byte more than the size, so that a file that did not grow is known at once.
    const size_t expected = fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 1;
    if (!bytes.Grow(expected)) return std::nullopt;
    for (;;) {
        // The size from fstat is only a first estimate; the loop runs until read returns 0. With
        // 4096-byte pages, a 4096-byte file asks for 4097 bytes and gets 8192, so the read that
        // finds the end needs no growth.
        if (bytes.size_ == bytes.capacity_ && !bytes.Grow(bytes.capacity_ * 2)) return std::nullopt;
        const ssize_t n = read(fd, bytes.data_ + bytes.size_, bytes.capacity_ - bytes.size_);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.size_ += static_cast<size_t>(n);
    }
}

bool FileBytes::Grow(size_t capacity)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    capacity = (capacity + page - 1) / page * page;
    // The mapping may move, so pointers into the old one are no longer valid. On failure the old
    // mapping and the fields stay as they were, and the destructor still releases it.
    void* pages = data_ ? mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                        : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return false;
    data_ = static_cast<char*>(pages);
    capacity_ = capacity;
    return true;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), capacity_(std::exchange(other.capacity_, 0))
{
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept
{
    // Without this test, assigning an object to itself would unmap its pages and keep their
    // address.
    if (this != &other) {
        if (data_) munmap(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

FileBytes::~FileBytes()
{
    if (data_) munmap(data_, capacity_);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the bytes; the rest goes out in the next round. After a
        // failure, what was already written stays in the file.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string FollowSymlinks(const std::string& path)
{
    std::string current = path;
    // The bound ends a circle of links; the path reached by then is returned.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // The extra byte shows a cut target: for a size of 10 the buffer has 11 bytes, and a
        // result of 11 means the target may be longer.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size()) return current;
        target.resize(static_cast<size_t>(n));
        if (target.empty()) return current;
        // A relative target counts from the link's own directory: "../c" in "/a/b/link" gives
        // "/a/b/../c".
        if (target[0] != '/') target = JoinPath(DirectoryOf(current), target);
        current = target;
    }
    return current;
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string JoinPath(const std::string& directory, const std::string& name)
{
    std::string base = directory;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base == "/" ? base + name : base + "/" + name;
}

std::string CurrentDirectory()
{
    std::string buffer(4096, '\0');
    if (!getcwd(buffer.data(), buffer.size())) return "/";
    // Drops the unused zeros, so that size() is the length of the path.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

bool IsBareFileName(std::string_view name)
{
    return name.find('/') == std::string_view::npos;
}

}  // namespace platform
