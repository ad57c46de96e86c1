/*
 * Wraps POSIX descriptors for the tool's reading and writing. InputFile keeps the errno of a
 * failed call until Error puts it into words, and closes only a descriptor it owns, so standard
 * input stays open. Output goes either to a stream or to a temporary file beside the destination.
 * Commit renames that file into place after its data is synced; until then the destination is
 * unchanged, and the destructor removes a temporary file that was not committed.
 */
#include "tools/cookies/tool_files.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cookies {

namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

std::string Explain(const std::string& path, int error)
{
    switch (error) {
    case ENOENT: return path + ": no such file";
    case EACCES:
    case EPERM: return path + ": permission denied";
    case EISDIR: return path + ": is a directory, not a cookie file";
    default: return path + ": " + std::strerror(error);
    }
}

// write may accept fewer bytes than offered, so the rest is offered again until nothing is left. A
// call interrupted by a signal is repeated, and a length of zero succeeds without any call.
bool WriteFully(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The source is left with fd_ at -1 and owned_ false, so its destructor does not close the
// descriptor that has moved here.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(std::exchange(other.owned_, false)), size_(other.size_),
      start_(other.start_), name_(std::move(other.name_)), errno_(other.errno_)
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    // Without this test, assigning an object to itself would close its descriptor and then keep
    // the closed number.
    if (this != &other) {
        if (owned_) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        owned_ = std::exchange(other.owned_, false);
        size_ = other.size_;
        start_ = other.start_;
        name_ = std::move(other.name_);
        errno_ = other.errno_;
    }
    return *this;
}

InputFile::~InputFile()
{
    if (owned_) close(fd_);
}

std::optional<InputFile> InputFile::Open(const std::string& path, std::string& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = Explain(path, errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": is " + KindOf(st.st_mode) + ", not a cookie file" +
                (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode)
                     ? " (it is not read: the saver opens regular files only)"
                     : "");
        return std::nullopt;
    }
    // O_NONBLOCK keeps a FIFO swapped in since the stat from holding up the open.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = Explain(path, errno);
        return std::nullopt;
    }
    // The path may lead to another file by now, so the kind and the size are taken from the open
    // descriptor.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = path + ": is not a regular file, not a cookie file";
        return std::nullopt;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    InputFile file;
    file.fd_ = fd;
    file.owned_ = true;
    file.size_ = static_cast<uint64_t>(st.st_size);
    file.start_ = 0;
    file.name_ = path;
    return file;
}

InputFile InputFile::StandardInput()
{
    InputFile file;
    file.fd_ = STDIN_FILENO;
    file.name_ = "(standard input)";
    struct stat st;
    // A redirected file may already have been read in part. Its current position becomes the
    // start, so that Rewind returns there and not to byte 0.
    if (fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) file.start_ = lseek(STDIN_FILENO, 0, SEEK_CUR);
    return file;
}

long InputFile::Read(char* buffer, size_t capacity)
{
    for (;;) {
        const ssize_t n = read(fd_, buffer, capacity);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) errno_ = errno;
        return static_cast<long>(n);
    }
}

// Reads until the buffer is full or the file ends: at offset 60 of a 100-byte file, a capacity of
// 4096 gives 40. pread leaves the file position alone, so calls to Read are not disturbed. An
// error gives -1 even after some bytes have arrived.
long InputFile::ReadAt(uint64_t offset, char* buffer, size_t capacity)
{
    size_t got = 0;
    while (got < capacity) {
        const ssize_t n = pread(fd_, buffer + got, capacity - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            errno_ = errno;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<long>(got);
}

bool InputFile::Rewind()
{
    if (start_ < 0 || lseek(fd_, static_cast<off_t>(start_), SEEK_SET) != start_) {
        // Without a start no seek was tried and errno says nothing about it, so ESPIPE, the error
        // for seeking in a pipe, is recorded.
        errno_ = start_ < 0 ? ESPIPE : errno;
        return false;
    }
    return true;
}

std::string InputFile::Error() const
{
    return Explain(name_, errno_);
}

bool LooksBinary(const char* start, size_t length)
{
    return std::memchr(start, 0, length < BinaryProbeSize ? length : BinaryProbeSize) != nullptr;
}

std::string BinaryDataMessage(const std::string& name)
{
    // The size test comes first because size() - 4 would wrap around for a shorter name.
    return name + ": holds binary data (NUL bytes), not text" +
           (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0 ? " (a fortune file's index?)" : "");
}

Output::~Output()
{
    // Commit sets fd_ to -1, so a descriptor still open here means the output was given up.
    if (fd_ >= 0) {
        close(fd_);
        unlink(temporary_.c_str());
    }
}

bool Output::OpenFile(const std::string& path, std::string& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": is " + KindOf(st.st_mode) + "; the output must be a regular file";
        return false;
    }
    // The temporary file lies in the destination's directory because rename cannot cross file
    // systems. mkstemp replaces the six X characters in place, so temporary_ then holds the real
    // name.
    temporary_ = path + ".XXXXXX";
    fd_ = mkstemp(temporary_.data());
    if (fd_ < 0) {
        error = "cannot write beside " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    stream_ = nullptr;
    return true;
}

bool Output::Flush()
{
    // The first error sticks: later blocks are dropped instead of being written after a gap, and
    // Commit reports the failure.
    if (errno_ == 0 && !WriteFully(fd_, pending_.data(), pending_.size())) errno_ = errno ? errno : EIO;
    pending_.clear();
    return errno_ == 0;
}

void Output::Write(const std::string& bytes)
{
    if (stream_) {
        stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    pending_ += bytes;
    // The result is not checked here; a failed flush is remembered in errno_ and comes out in
    // Commit.
    if (pending_.size() >= 64 * 1024) Flush();
}

bool Output::Commit(std::string& error)
{
    if (stream_) {
        stream_->flush();
        if (stream_->fail()) error = "cannot write the output";
        return !stream_->fail();
    }
    // A file that is replaced keeps its permissions; a new one gets the usual ones.
    struct stat st;
    mode_t mode;
    if (stat(path_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // a new file mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    int failure = 0;
    // mkstemp creates the file for its owner alone, hence fchmod. fsync comes before the rename so
    // that the final name does not point to data that has not reached the disk.
    if (!Flush()) failure = errno_;
    else if (fchmod(fd_, mode) != 0 || fsync(fd_) != 0) failure = errno;
    close(fd_);
    // From here the destructor no longer cleans up, so the failure branch below has to unlink the
    // temporary file itself.
    fd_ = -1;
    if (failure == 0 && rename(temporary_.c_str(), path_.c_str()) != 0) failure = errno;
    if (failure != 0) {
        error = "cannot write " + path_ + ": " + std::strerror(failure);
        unlink(temporary_.c_str());
        return false;
    }
    return true;
}

}  // namespace cookies
