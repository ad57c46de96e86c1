#include <algorithm>
#include <bit>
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

// The word-at-a-time scans below read the first byte in memory as the lowest of a word.
static_assert(std::endian::native == std::endian::little);

struct FILE {
    static constexpr size_t BufferSize = 64 * 1024;
    static constexpr char EndOfText = 0x1A;

    int fd = -1;
    bool text = false;
    bool atEnd = false;    // the file or a 0x1A ended the stream
    bool failed = false;   // a read error
    bool endSeen = false;  // feof: a read ran into the end
    std::unique_ptr<char[]> buffer{new (std::nothrow) char[BufferSize]};
    size_t start = 0, end = 0;   // unread bytes are buffer[start, end)
    size_t stop = 0;             // a text stream's first 0x1A in them, or end

    // Reads up to room bytes of the file into out; 0 at the end of the file or on an error.
    size_t ReadFile(char* out, size_t room)
    {
        if (atEnd || failed) return 0;
        for (;;) {
            const ssize_t n = read(fd, out, room);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed = true;
            if (n <= 0) {
                atEnd = !failed;
                return 0;
            }
            return static_cast<size_t>(n);
        }
    }

    // Reads more after the unread bytes, which move to the front first. False when no
    // byte came (end of file or an error).
    bool Fill()
    {
        if (atEnd || failed) return false;
        std::memmove(buffer.get(), buffer.get() + start, end - start);
        end -= start;
        start = 0;
        const size_t n = ReadFile(buffer.get() + end, BufferSize - end);
        end += n;
        const void* endOfText = text ? std::memchr(buffer.get(), EndOfText, end) : nullptr;
        stop = endOfText ? static_cast<const char*>(endOfText) - buffer.get() : end;
        return n > 0;
    }

    struct Copied {
        size_t bytes = 0;
        bool lineEnded = false;
    };

    // Copies text from the unread bytes up to the first 0x1A, folding CR LF into LF. Stops
    // after a line feed when stopAtNewline, and before a CR that is the last byte read so
    // far, since what follows it is still in the file.
    Copied CopyText(char* out, size_t room, bool stopAtNewline)
    {
        const char* in = buffer.get();
        const bool moreToCome = stop == end && !atEnd && !failed;
        size_t i = start, o = 0;
        bool lineEnded = false;
        if (!stopAtNewline) {
            // Bulk reads: eight bytes at a time with no branch on where the lines end, so
            // that the line lengths of the text cost no mispredictions.
            while (i + 9 <= stop && o + 8 <= room) {
                uint64_t word, next;
                std::memcpy(&word, in + i, 8);
                std::memcpy(&next, in + i + 1, 8);
                const uint64_t dropped = Equal(word, '\r') & Equal(next, '\n');
                if (dropped & (dropped - 1)) {
                    // More than one CR LF in these eight bytes: fold the first and go on after it.
                    const size_t cr = FirstMarked(dropped);
                    std::memcpy(out + o, &word, 8);
                    out[o + cr] = '\n';
                    o += cr + 1;
                    i += cr + 2;
                    continue;
                }
                const uint64_t below = (dropped >> 7) - 1;   // the bytes before a CR, or all
                const uint64_t folded = (word & below) | ((word >> 8) & ~below);
                std::memcpy(out + o, &folded, 8);
                o += 8 - (dropped != 0);
                i += 8;
            }
        }
        while (o < room && i < stop) {
            if (i + 8 <= stop && o + 8 <= room) {
                // Eight bytes at a time up to the first one that needs a look.
                uint64_t word;
                std::memcpy(&word, in + i, 8);
                const uint64_t marked = Marked(word, '\r') | (stopAtNewline ? Marked(word, '\n') : 0);
                std::memcpy(out + o, &word, 8);
                const size_t plain = marked ? FirstMarked(marked) : 8;
                i += plain;
                o += plain;
                if (plain == 8) continue;
            } else if (in[i] != '\r' && !(stopAtNewline && in[i] == '\n')) {
                out[o++] = in[i++];
                continue;
            }
            if (in[i] == '\n') {
                out[o++] = '\n';
                ++i;
                lineEnded = true;
                break;
            }
            if (i + 1 == stop && moreToCome) break;
            if (i + 1 < stop && in[i + 1] == '\n') {
                out[o++] = '\n';
                i += 2;
                if (stopAtNewline) {
                    lineEnded = true;
                    break;
                }
                continue;
            }
            out[o++] = '\r';
            ++i;
        }
        start = i;
        return {o, lineEnded};
    }

    // The high bit of every byte of word that equals byte.
    static uint64_t Equal(uint64_t word, unsigned char byte)
    {
        constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
        const uint64_t x = word ^ (0x0101010101010101ull * byte);
        return ~(((x & lows) + lows) | x | lows);
    }

    // Like Equal, but exact only up to the first such byte: enough to find that one.
    static uint64_t Marked(uint64_t word, unsigned char byte)
    {
        constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        const uint64_t x = word ^ (ones * byte);
        return (x - ones) & ~x & highs;
    }

    // Index, in memory order, of the first byte marked.
    static size_t FirstMarked(uint64_t marked) { return static_cast<size_t>(std::countr_zero(marked)) / 8; }

    // Copies up to limit bytes of the stream to out, through the first '\n' when
    // stopAtNewline. In a text stream CR LF reads as LF and 0x1A ends the stream.
    size_t Read(char* out, size_t limit, bool stopAtNewline)
    {
        size_t done = 0;
        while (done < limit) {
            if (!text && !stopAtNewline && start == end && limit - done >= BufferSize) {
                // A read of a buffer's worth or more goes straight to the caller: one copy, not two.
                const size_t n = ReadFile(out + done, limit - done);
                if (n == 0) {
                    endSeen = !failed;
                    break;
                }
                done += n;
                continue;
            }
            if (start == end && !Fill()) {
                endSeen = !failed;
                break;
            }
            if (start == stop) {
                // Nothing behind the end-of-text byte is ever read.
                atEnd = endSeen = true;
                start = end = stop = 0;
                break;
            }
            if (!text) {
                const char* from = buffer.get() + start;
                const size_t available = std::min(end - start, limit - done);
                const void* newline = stopAtNewline ? std::memchr(from, '\n', available) : nullptr;
                const size_t run = newline ? static_cast<const char*>(newline) - from + 1 : available;
                std::memcpy(out + done, from, run);
                done += run;
                start += run;
                if (newline) break;
                continue;
            }
            const Copied copied = CopyText(out + done, limit - done, stopAtNewline);
            done += copied.bytes;
            if (copied.lineEnded) break;
            // A CR waits for the byte after it, or for the end of the file.
            if (copied.bytes == 0) Fill();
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
    if (!stream || !stream->buffer) {
        delete stream;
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
