#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/include/crt_stdio.h"
#include "platform/kernel/posix_file.h"

namespace crt {

struct FILE {
    static constexpr size_t BufferSize = 64 * 1024;
    static constexpr char EndOfText = 0x1A;

    int fd = -1;
    bool text = false;
    bool atEnd = false;    // the file or a 0x1A ended the stream
    bool failed = false;   // a read error
    bool endSeen = false;  // feof: a read ran into the end
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(BufferSize);
    size_t start = 0, end = 0;   // unread bytes are buffer[start, end)

    // Reads more after the unread bytes, which move to the front first. False when no
    // byte came (end of file or an error).
    bool Fill()
    {
        if (atEnd || failed) return false;
        std::memmove(buffer.get(), buffer.get() + start, end - start);
        end -= start;
        start = 0;
        for (;;) {
            const ssize_t n = read(fd, buffer.get() + end, BufferSize - end);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed = true;
            if (n <= 0) {
                atEnd = !failed;
                return false;
            }
            end += static_cast<size_t>(n);
            return true;
        }
    }

    // Copies up to limit bytes of the stream to out, through the first '\n' when
    // stopAtNewline. In a text stream CR LF reads as LF and 0x1A ends the stream.
    size_t Read(char* out, size_t limit, bool stopAtNewline)
    {
        size_t done = 0;
        while (done < limit) {
            if (start == end && !Fill()) {
                endSeen = !failed;
                break;
            }
            const char* from = buffer.get() + start;
            const size_t available = std::min(end - start, limit - done);
            size_t run = 0;
            if (text) {
                while (run < available && from[run] != '\r' && from[run] != EndOfText && !(stopAtNewline && from[run] == '\n'))
                    ++run;
            } else if (stopAtNewline) {
                const void* newline = std::memchr(from, '\n', available);
                run = newline ? static_cast<const char*>(newline) - from : available;
            } else {
                run = available;
            }
            std::memcpy(out + done, from, run);
            done += run;
            start += run;
            if (run == available) continue;

            const char c = buffer[start];
            if (c == '\n') {
                out[done++] = '\n';
                ++start;
                break;
            }
            if (c == EndOfText) {
                // Nothing behind the end-of-text byte is ever read.
                atEnd = endSeen = true;
                start = end;
                break;
            }
            // A CR: its fate depends on the next byte, which may still be in the file.
            if (start + 1 == end) Fill();
            if (start + 1 < end && buffer[start + 1] == '\n') {
                out[done++] = '\n';
                start += 2;
                if (stopAtNewline) break;
            } else {
                out[done++] = '\r';
                ++start;
            }
        }
        return done;
    }
};

FILE* fopen(const char* name, const char* mode)
{
    if (!name || !mode) return nullptr;
    const std::string m = mode;
    if (m != "r" && m != "rb") return nullptr;
    const int fd = platform::OpenRegularFile(name, O_RDONLY);
    if (fd < 0) return nullptr;
    auto stream = new (std::nothrow) FILE;
    if (!stream) {
        close(fd);
        return nullptr;
    }
    stream->fd = fd;
    stream->text = (m == "r");
    return stream;
}

char* fgets(char* buffer, int limit, FILE* stream)
{
    if (!buffer || !stream || limit <= 0) return nullptr;
    const size_t count = stream->Read(buffer, static_cast<size_t>(limit) - 1, true);
    buffer[count] = '\0';
    if (count == 0 && limit > 1) return nullptr;
    return buffer;
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream)
{
    if (!buffer || !stream || size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) {
        stream->failed = true;
        return 0;
    }
    const size_t bytes = stream->Read(static_cast<char*>(buffer), size * count, false);
    return bytes / size;
}

int feof(FILE* stream) { return stream && stream->endSeen; }
int ferror(FILE* stream) { return stream && stream->failed; }

int fclose(FILE* stream)
{
    if (!stream) return -1;
    const int result = close(stream->fd);
    delete stream;
    return result == 0 ? 0 : -1;
}

}  // namespace crt
