#include "platform/kernel/windir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include "platform/include/module_state.h"
#include "platform/kernel/posix_file.h"
#include "platform/kernel/proc.h"

namespace platform {

namespace {

const char* const BundledFiles[] = {"QUORAVEL.DAT", "control.hlp"};

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // A HOME that is unset or relative falls through to the password entry of the real user id;
    // the current directory is the last resort.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return CurrentDirectory();
}

std::string ChooseDirectory()
{
    if (const char* explicitDir = std::getenv("QUORAVEL_WINDIR"); explicitDir && *explicitDir) {
        const std::string path = explicitDir;
        return WithoutTrailingSlashes(path[0] == '/' ? path : JoinPath(CurrentDirectory(), path));
    }
    // Relative values of XDG_CONFIG_HOME are to be ignored, says the base-directory convention.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return JoinPath(config, "quoravel");
    return JoinPath(HomeDirectory(), ".config/quoravel");
}

// Like mkdir -p; only directories this creates get mode 0700.
void CreateDirectories(const std::string& path)
{
    // The search starts at index 1 so that the root slash never yields an empty prefix. For "/a/b"
    // the calls make "/a", then "/a/b". EEXIST counts as success, so existing parents are passed
    // over.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

// lstat does not follow links, so even a dangling symbolic link counts as present and is not
// seeded over.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void CopyIfMissing(const std::string& source, const std::string& destination)
{
    const int in = OpenRegularFile(source, O_RDONLY);
    if (in < 0) return;
    const std::optional<FileBytes> bytes = FileBytes::Read(in);
    close(in);
    if (!bytes) return;

    // The copy is built beside the destination, because link() and rename() work only within one
    // file system. It gets its final name after a complete write and fsync, so no reader finds a
    // half-written file there.
    std::string temporary = destination + ".XXXXXX";
    const int out = mkstemp(temporary.data());
    if (out < 0) return;
    const bool written = WriteAll(out, bytes->view()) && fsync(out) == 0;
    close(out);
    // link() refuses to replace: a file the user made meanwhile stays.
    if (written && link(temporary.c_str(), destination.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: rename, having looked once more.
        if (!Exists(destination)) rename(temporary.c_str(), destination.c_str());
    }
    unlink(temporary.c_str());
}

}  // namespace

std::vector<std::string> BundledFileDirectories()
{
    const std::string programDirectory = ExecutableDirectory();
    // With an empty program directory the other two paths would start at the root, as
    // "/../share/quoravel".
    if (programDirectory.empty()) return {};
    return {programDirectory, programDirectory + "/../share/quoravel", programDirectory + "/../../share/quoravel"};
}

void SeedBundledFiles(const std::string& directory, const std::vector<std::string>& sources)
{
    for (const char* name : BundledFiles) {
        const std::string destination = JoinPath(directory, name);
        if (Exists(destination)) continue;
        for (const std::string& source : sources) {
            const std::string candidate = JoinPath(source, name);
            if (!IsRegularFile(candidate)) continue;
            CopyIfMissing(candidate, destination);
            break;
        }
    }
}

std::string WindowsDirectoryPath()
{
    // The directory last made ready, so that each one is made and seeded once.
    static ModuleState<std::string> prepared(StateLayer::Kernel);
    std::string path = ChooseDirectory();
    if (path != *prepared) {
        CreateDirectories(path);
        SeedBundledFiles(path, BundledFileDirectories());
        *prepared = path;
    }
    return path;
}

}  // namespace platform

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize)
{
    const std::string path = platform::WindowsDirectoryPath();
    // A UINT cannot say more than this; a longer path is reported as not fitting.
    const size_t length = path.size() < 0xFFFE ? path.size() : 0xFFFE;
    if (lpBuffer && uSize > 0) {
        const size_t copied = length < uSize ? length : uSize - 1u;
        std::memcpy(lpBuffer, path.data(), copied);
        lpBuffer[copied] = '\0';
    }
    // A short buffer is answered with the size needed, zero included. For a 20-character path,
    // uSize 21 copies it all and returns 20; uSize 20 copies 19 characters and a zero and returns
    // 21.
    if (length >= uSize) return static_cast<UINT>(length + 1);
    return static_cast<UINT>(length);
}
