#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include "platform/kernel/ini_document.h"
#include "platform/kernel/posix_file.h"
#include "platform/kernel/windir.h"

namespace {

using platform::IniDocument;
using platform::TrimBlanks;

// A bare name lives in the Windows directory; a name with a directory is used as given.
std::optional<std::string> ProfilePath(LPCSTR fileName)
{
    if (!fileName || !*fileName) return std::nullopt;
    if (platform::IsBareFileName(fileName)) return platform::JoinPath(platform::WindowsDirectoryPath(), fileName);
    return std::string(fileName);
}

// A file that is missing, unreadable or no regular file reads as an empty one.
IniDocument ReadProfile(LPCSTR fileName)
{
    const auto path = ProfilePath(fileName);
    if (!path) return IniDocument();
    const int fd = platform::OpenRegularFile(*path, O_RDONLY);
    if (fd < 0) return IniDocument();
    const auto bytes = platform::ReadAll(fd);
    close(fd);
    return IniDocument(bytes ? *bytes : std::string());
}

int CopyText(std::string_view text, LPSTR buffer, int size)
{
    const size_t copied = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

// Names one after another, each with its zero, and one more zero at the end. When they do
// not fit, the last one is cut and followed by two zeros, and the result is size - 2.
int CopyNameList(const std::vector<std::string>& names, LPSTR buffer, int size)
{
    std::string list;
    for (const std::string& name : names) list += name + '\0';
    if (list.size() + 1 <= static_cast<size_t>(size)) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<int>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), static_cast<size_t>(size) - 2);
    buffer[size - 2] = buffer[size - 1] = '\0';
    return size - 2;
}

// Leading blanks, an optional sign, then decimal digits up to the first other character,
// kept to 16 bits as the platform's integer reader does. No digits at all read as 0.
UINT ParseProfileInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint16_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    return negative ? static_cast<UINT>(-value) : value;
}

class FileGuard {
public:
    explicit FileGuard(int fd) : fd_(fd) {}
    ~FileGuard()
    {
        if (fd_ >= 0) close(fd_);
    }
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& besides)
        : path_(besides + ".XXXXXX"), fd_(mkstemp(path_.data())), created_(fd_.get() >= 0)
    {
    }
    ~TemporaryFile()
    {
        if (created_ && !kept_) unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    bool ok() const { return created_; }
    int fd() const { return fd_.get(); }
    bool CloseAndRenameTo(const std::string& target)
    {
        if (close(fd_.release()) != 0) return false;
        if (rename(path_.c_str(), target.c_str()) != 0) return false;
        kept_ = true;
        return true;
    }

private:
    std::string path_;
    FileGuard fd_;
    bool created_;
    bool kept_ = false;
};

void SyncDirectory(const std::string& directory)
{
    FileGuard dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
}

// Applies edit to the file under an advisory lock on a sidecar file, re-reading the file
// under the lock so that a second writer's change is never lost, and replaces the file
// through a flushed temporary file in its directory, so that it is never seen half
// written. A symbolic link is written through: its target is replaced, the link stays.
BOOL UpdateProfile(const std::string& path, const std::function<bool(IniDocument&)>& edit)
{
    const std::string target = platform::FollowSymlinks(path);
    FileGuard lock(open((target + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
    if (lock.get() < 0) return FALSE;
    while (flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) return FALSE;

    std::string bytes;
    mode_t mode = 0600;
    FileGuard current(platform::OpenRegularFile(target, O_RDONLY));
    if (current.get() >= 0) {
        struct stat st;
        const auto read = platform::ReadAll(current.get());
        if (!read || fstat(current.get(), &st) != 0) return FALSE;   // never replace what could not be read
        bytes = *read;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return FALSE;
    }

    IniDocument document(bytes);
    if (!edit(document)) return TRUE;

    TemporaryFile temporary(target);
    if (!temporary.ok()) return FALSE;
    if (!platform::WriteAll(temporary.fd(), document.Bytes()) || fchmod(temporary.fd(), mode) != 0 ||
        fsync(temporary.fd()) != 0 || !temporary.CloseAndRenameTo(target))
        return FALSE;
    SyncDirectory(platform::DirectoryOf(target));
    return TRUE;
}

}  // namespace

int GetPrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPSTR lpReturned, int nSize,
                            LPCSTR lpFileName)
{
    if (!lpReturned || nSize <= 0) return 0;
    const IniDocument document = ReadProfile(lpFileName);
    if (!lpSection) return CopyNameList(document.Sections(), lpReturned, nSize);
    if (!lpKey) return CopyNameList(document.Keys(TrimBlanks(lpSection)), lpReturned, nSize);
    const auto value = document.Value(TrimBlanks(lpSection), TrimBlanks(lpKey));
    return CopyText(value ? std::string_view(*value) : std::string_view(lpDefault ? lpDefault : ""), lpReturned, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault, LPCSTR lpFileName)
{
    if (!lpSection || !lpKey) return static_cast<UINT>(nDefault);
    const auto value = ReadProfile(lpFileName).Value(TrimBlanks(lpSection), TrimBlanks(lpKey));
    return value ? ParseProfileInt(*value) : static_cast<UINT>(nDefault);
}

BOOL WritePrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!lpSection) return FALSE;
    const auto path = ProfilePath(lpFileName);
    if (!path) return FALSE;
    const std::string_view section = TrimBlanks(lpSection);
    if (!IniDocument::CanNameSection(section)) return FALSE;
    if (!lpKey) return UpdateProfile(*path, [&](IniDocument& d) { return d.RemoveSection(section); });

    // A name or value that would read back as something else, or break the file into
    // other lines, is refused rather than written.
    const std::string_view key = TrimBlanks(lpKey);
    if (!IniDocument::CanNameKey(key)) return FALSE;
    if (!lpString) return UpdateProfile(*path, [&](IniDocument& d) { return d.RemoveKey(section, key); });
    if (!IniDocument::CanHoldValue(lpString)) return FALSE;
    return UpdateProfile(*path, [&](IniDocument& d) { return d.SetValue(section, key, lpString); });
}
