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

using platform::FileBytes;
using platform::IniDocument;
using platform::TrimBlanks;

// A bare name lives in the Windows directory; a name with a directory is used as given.
std::optional<std::string> ProfilePath(LPCSTR fileName)
{
    if (!fileName || !*fileName) return std::nullopt;
    if (platform::IsBareFileName(fileName)) return platform::JoinPath(platform::WindowsDirectoryPath(), fileName);
    return std::string(fileName);
}

// The file's bytes; a file that is missing, unreadable or no regular file reads as empty.
std::optional<FileBytes> ReadProfile(LPCSTR fileName)
{
    const auto path = ProfilePath(fileName);
    if (!path) return std::nullopt;
    const int fd = platform::OpenRegularFile(*path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    auto bytes = FileBytes::Read(fd);
    close(fd);
    return bytes;
}

std::string_view ViewOf(const std::optional<FileBytes>& bytes) { return bytes ? bytes->view() : std::string_view(); }

// The platform drops a default's trailing blanks, as it drops a stored value's.
std::string_view DefaultText(LPCSTR text)
{
    std::string_view s = text ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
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

// The lock beside a profile, held for one write, which is also where the new text is put
// together: the write renames the lock file over the profile, so that at no moment is there
// a file beside the profile other than its lock, and a writer killed at any moment leaves
// the old profile or the new one, whole. Since a write takes the lock's name away, a writer
// that waited may hold what is the profile by now; it takes the name anew until the file
// it holds is the one the name gives.
class ProfileLock {
public:
    explicit ProfileLock(std::string path) : path_(std::move(path))
    {
        for (;;) {
            FileGuard file(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
            if (file.get() < 0) return;
            while (flock(file.get(), LOCK_EX) != 0)
                if (errno != EINTR) return;
            struct stat held, named;
            if (fstat(file.get(), &held) != 0) return;
            if (lstat(path_.c_str(), &named) != 0) {
                if (errno == ENOENT) continue;
                return;
            }
            if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) continue;
            // What is written into it becomes the profile: only a file of its own will do.
            if (!S_ISREG(held.st_mode) || held.st_nlink != 1) return;
            fd_ = file.release();
            return;
        }
    }
    ~ProfileLock()
    {
        if (fd_ >= 0) close(fd_);
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    bool held() const { return fd_ >= 0; }

    // Writes the new text and makes it the profile at target, with the given mode.
    bool Replace(const std::string& target, std::string_view bytes, const IniDocument::Edit& edit, mode_t mode)
    {
        if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) return false;
        const bool replaced = WriteEdited(bytes, edit) && fchmod(fd_, mode) == 0 && fsync(fd_) == 0 &&
                              rename(path_.c_str(), target.c_str()) == 0;
        // A failed write's text is of no use to anyone: the lock goes back to empty.
        if (!replaced && ftruncate(fd_, 0) != 0) return false;
        return replaced;
    }

private:
    bool WriteEdited(std::string_view bytes, const IniDocument::Edit& edit) const
    {
        size_t at = 0;
        for (const IniDocument::Splice& splice : edit) {
            if (!platform::WriteAll(fd_, bytes.substr(at, splice.begin - at)) || !platform::WriteAll(fd_, splice.text))
                return false;
            at = splice.end;
        }
        return platform::WriteAll(fd_, bytes.substr(at));
    }

    std::string path_;
    int fd_ = -1;
};

void SyncDirectory(const std::string& directory)
{
    FileGuard dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
}

// Applies edit to the file under the lock, re-reading the file under it so that a second
// writer's change is never lost. A symbolic link is written through: its target is
// replaced, the link stays.
BOOL UpdateProfile(const std::string& path, const std::function<IniDocument::Edit(const IniDocument&)>& edit)
{
    const std::string target = platform::FollowSymlinks(path);
    ProfileLock lock(target + ".lock");
    if (!lock.held()) return FALSE;

    std::optional<FileBytes> bytes;
    mode_t mode = 0600;
    FileGuard current(platform::OpenRegularFile(target, O_RDONLY));
    if (current.get() >= 0) {
        struct stat st;
        bytes = FileBytes::Read(current.get());
        if (!bytes || fstat(current.get(), &st) != 0) return FALSE;   // never replace what could not be read
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return FALSE;
    }

    const IniDocument document(ViewOf(bytes));
    const IniDocument::Edit changes = edit(document);
    if (changes.empty()) return TRUE;
    if (!lock.Replace(target, ViewOf(bytes), changes, mode)) return FALSE;
    SyncDirectory(platform::DirectoryOf(target));
    return TRUE;
}

}  // namespace

int GetPrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPSTR lpReturned, int nSize,
                            LPCSTR lpFileName)
{
    if (!lpReturned || nSize <= 0) return 0;
    const auto bytes = ReadProfile(lpFileName);
    const IniDocument document(ViewOf(bytes));
    if (!lpSection) return CopyNameList(document.Sections(), lpReturned, nSize);
    if (!lpKey) return CopyNameList(document.Keys(TrimBlanks(lpSection)), lpReturned, nSize);
    const auto value = document.Value(TrimBlanks(lpSection), TrimBlanks(lpKey));
    return CopyText(value ? std::string_view(*value) : DefaultText(lpDefault), lpReturned, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault, LPCSTR lpFileName)
{
    if (!lpSection || !lpKey) return static_cast<UINT>(nDefault);
    const auto bytes = ReadProfile(lpFileName);
    const auto value = IniDocument(ViewOf(bytes)).Value(TrimBlanks(lpSection), TrimBlanks(lpKey));
    return value ? ParseProfileInt(*value) : static_cast<UINT>(nDefault);
}

BOOL WritePrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!lpSection) return FALSE;
    const auto path = ProfilePath(lpFileName);
    if (!path) return FALSE;
    const std::string_view section = TrimBlanks(lpSection);
    if (!IniDocument::CanNameSection(section)) return FALSE;
    if (!lpKey) return UpdateProfile(*path, [&](const IniDocument& d) { return d.RemoveSection(section); });

    // A name that would read back as something else, or a value that would break the file
    // into other lines, is refused rather than written.
    const std::string_view key = TrimBlanks(lpKey);
    if (!IniDocument::CanNameKey(key)) return FALSE;
    if (!lpString) return UpdateProfile(*path, [&](const IniDocument& d) { return d.RemoveKey(section, key); });
    if (!IniDocument::CanHoldValue(lpString)) return FALSE;
    return UpdateProfile(*path, [&](const IniDocument& d) { return d.SetValue(section, key, lpString); });
}
