// Files as the cookie tool reads and writes them: only regular files are opened, without
// ever waiting on a FIFO or a device, and output replaces its file in one step.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace cookies {

// The largest size the saver sees: its platform reports a bigger file as this long.
constexpr uint64_t SaverVisibleSize = 0x7FFFFFFF;
// A NUL byte in this much of the start of a file marks it as binary data.
constexpr size_t BinaryProbeSize = 64 * 1024;

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    ~InputFile();

    // Opens a regular file; on failure a message that names the file and says why.
    static std::optional<InputFile> Open(const std::string& path, std::string& error);
    // Standard input, whatever it is: the user chose to pipe it.
    static InputFile StandardInput();

    const std::string& Name() const { return name_; }
    uint64_t Size() const { return size_; }
    // Up to capacity bytes from the current position; 0 at the end, -1 on an error
    // (then Error() says what went wrong).
    long Read(char* buffer, size_t capacity);
    long ReadAt(uint64_t offset, char* buffer, size_t capacity);
    // A regular file, standard input redirected from one included, can be read again from
    // where it stood when it was opened.
    bool CanReadTwice() const { return start_ >= 0; }
    bool Rewind();
    std::string Error() const;

private:
    int fd_ = -1;
    bool owned_ = false;
    uint64_t size_ = 0;
    int64_t start_ = -1;
    std::string name_;
    int errno_ = 0;
};

bool LooksBinary(const char* start, size_t length);
std::string BinaryDataMessage(const std::string& name);

// Output to a file, written beside it and renamed into place when complete, or to a stream.
class Output {
public:
    explicit Output(std::ostream& fallback) : stream_(&fallback) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    // Writes to path from now on; false, with a message, when that cannot start.
    bool OpenFile(const std::string& path, std::string& error);
    void Write(const std::string& bytes);
    // Finishes the output; a file appears only now, and only when every write succeeded.
    bool Commit(std::string& error);

private:
    bool Flush();
    std::ostream* stream_;
    std::string path_, temporary_, pending_;
    int fd_ = -1;
    int errno_ = 0;
};

}  // namespace cookies
