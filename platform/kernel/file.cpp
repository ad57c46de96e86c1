#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include "platform/include/module_state.h"
#include "platform/kernel/posix_file.h"
#include "platform/kernel/proc.h"
#include "platform/kernel/windir.h"

namespace {

// The platform's file handles are small numbers; 0 to 4 were its standard devices.
constexpr int FirstHandle = 5;
// One past the highest handle: handles run from 5 to 254, so at most 250 files are open at once.
constexpr int HandleLimit = 255;

// Sizes and offsets are 32-bit signed here. A file larger than this looks exactly this
// large: its end, seeks and reads stop there rather than wrap to a small or negative size.
constexpr int64_t LargestPosition = 0x7FFFFFFF;
// (UINT)-1 reports an error, so one transfer moves at most one byte less.
constexpr size_t LargestTransfer = 0xFFFE;

// The platform's error codes in OFSTRUCT.nErrCode.
constexpr WORD ErrorInvalidFunction = 0x01;
constexpr WORD ErrorFileNotFound = 0x02;
constexpr WORD ErrorPathNotFound = 0x03;
constexpr WORD ErrorTooManyOpenFiles = 0x04;
constexpr WORD ErrorAccessDenied = 0x05;
constexpr WORD ErrorInvalidAccess = 0x0C;
constexpr WORD ErrorGeneralFailure = 0x1F;

// The open files by handle; a reset closes what is still open.
struct OpenFiles {
    std::vector<int> descriptors = std::vector<int>(HandleLimit - FirstHandle, -1);

    OpenFiles() = default;
    OpenFiles(OpenFiles&&) = default;
    OpenFiles& operator=(OpenFiles&&) = default;
    ~OpenFiles()
    {
        for (int fd : descriptors)
            if (fd >= 0) close(fd);
    }
};

std::vector<int>& Descriptors()
{
    static platform::ModuleState<OpenFiles> files(platform::StateLayer::Kernel);
    return files->descriptors;
}

// The range check must come before the indexing, since callers pass any number. A handle out of
// range and one that is closed both give -1.
int DescriptorOf(HFILE file)
{
    if (file < FirstHandle || file >= HandleLimit) return -1;
    return Descriptors()[file - FirstHandle];
}

// Takes the lowest free slot, so a closed handle's number is soon used again. On a full table the
// descriptor still belongs to the caller.
HFILE AddHandle(int fd)
{
    auto& descriptors = Descriptors();
    const auto free = std::find(descriptors.begin(), descriptors.end(), -1);
    if (free == descriptors.end()) return HFILE_ERROR;
    *free = fd;
    return FirstHandle + static_cast<HFILE>(free - descriptors.begin());
}

WORD ErrorCodeOf(int error)
{
    switch (error) {
    case ENOENT: return ErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ErrorPathNotFound;
    case EMFILE:
    case ENFILE: return ErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ENXIO: return ErrorAccessDenied;
    default: return ErrorGeneralFailure;
    }
}

// Where the platform looks for a name without a directory, in its order.
std::vector<std::string> Candidates(const std::string& name, bool search)
{
    using platform::JoinPath;
    // An absolute path is tried as it stands. Other names start from the current directory, and
    // only a bare file name goes on to the further places.
    if (name[0] == '/') return {name};
    const std::string here = JoinPath(platform::CurrentDirectory(), name);
    if (!search || !platform::IsBareFileName(name)) return {here};
    std::vector<std::string> candidates = {here, JoinPath(platform::WindowsDirectoryPath(), name)};
    if (const std::string programDirectory = platform::ExecutableDirectory(); !programDirectory.empty())
        candidates.push_back(JoinPath(programDirectory, name));
    return candidates;
}

int64_t Position(int fd) { return lseek(fd, 0, SEEK_CUR); }

// How many of count bytes a transfer at the current position may move.
size_t TransferLimit(int fd, size_t count)
{
    // Near the limit a transfer is shortened, not refused: at position 0x7FFFFFF0 a request for
    // 100 bytes gets 15, and at the limit itself 0.
    const int64_t position = Position(fd);
    if (position < 0 || position >= LargestPosition) return 0;
    return std::min({count, LargestTransfer, static_cast<size_t>(LargestPosition - position)});
}

}  // namespace

HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff, UINT uStyle)
{
    // Stands in when the caller passes no record, so the code below can fill one in without
    // testing for null.
    OFSTRUCT scratch;
    OFSTRUCT& info = lpReOpenBuff ? *lpReOpenBuff : scratch;
    std::memset(&info, 0, sizeof info);
    info.cBytes = sizeof info;
    info.fFixedDisk = 1;
    auto fail = [&info](WORD code) {
        info.nErrCode = code;
        return HFILE_ERROR;
    };

    // Parsing, deleting and reopening by the record are not offered; saying so beats
    // quietly opening the file instead.
    if (uStyle & (OF_PARSE | OF_DELETE | OF_REOPEN)) return fail(ErrorInvalidFunction);
    if (!lpFileName || !*lpFileName) return fail(ErrorFileNotFound);
    int flags;
    switch (uStyle & 3) {
    // Creating also truncates, which needs write access, so a file created for reading is opened
    // for both.
    case OF_READ: flags = (uStyle & OF_CREATE) ? O_RDWR : O_RDONLY; break;
    case OF_WRITE: flags = O_WRONLY; break;
    case OF_READWRITE: flags = O_RDWR; break;
    default: return fail(ErrorInvalidAccess);
    }
    const bool create = uStyle & OF_CREATE;
    if (create) flags |= O_CREAT | O_TRUNC;

    WORD error = 0;
    // A new file is made in the current directory or at the path given; searching could truncate a
    // file of the same name elsewhere.
    for (const std::string& path : Candidates(lpFileName, !create)) {
        const int fd = platform::OpenRegularFile(path, flags);
        if (fd < 0) {
            // Report the first real obstacle; "not found" only when it was nowhere.
            if (error == 0 || error == ErrorFileNotFound) error = ErrorCodeOf(errno);
            continue;
        }
        // A path too long for the record is cut to fit with its terminating zero; the file opened
        // is still the one at the full path.
        const size_t copied = std::min(path.size(), sizeof info.szPathName - 1);
        std::memcpy(info.szPathName, path.data(), copied);
        info.szPathName[copied] = '\0';
        const HFILE file = AddHandle(fd);
        if (file == HFILE_ERROR) {
            // No slot holds this descriptor, so it would stay open for good if it were not closed
            // here.
            close(fd);
            return fail(ErrorTooManyOpenFiles);
        }
        // The caller only asks whether the file can be opened. The handle returned is already
        // closed and serves just for comparison with HFILE_ERROR.
        if (uStyle & OF_EXIST) _lclose(file);
        return file;
    }
    return fail(error ? error : ErrorFileNotFound);
}

UINT _lread(HFILE hFile, void* lpBuffer, UINT uBytes)
{
    const int fd = DescriptorOf(hFile);
    if (fd < 0 || (!lpBuffer && uBytes)) return static_cast<UINT>(-1);
    const size_t wanted = TransferLimit(fd, uBytes);
    size_t done = 0;
    // One read may bring fewer bytes than asked, so the loop goes on until the count is met or the
    // file ends. An interrupted read is tried again; any other error gives -1 even when some bytes
    // have arrived.
    while (done < wanted) {
        const ssize_t n = read(fd, static_cast<char*>(lpBuffer) + done, wanted - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return static_cast<UINT>(-1);
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<UINT>(done);
}

UINT _lwrite(HFILE hFile, const void* lpBuffer, UINT uBytes)
{
    const int fd = DescriptorOf(hFile);
    if (fd < 0 || (!lpBuffer && uBytes)) return static_cast<UINT>(-1);
    const size_t allowed = TransferLimit(fd, uBytes);
    if (!platform::WriteAll(fd, std::string_view(static_cast<const char*>(lpBuffer), allowed)))
        return static_cast<UINT>(-1);
    // May be less than uBytes: a request for 65535 bytes writes 65534 and says so.
    return static_cast<UINT>(allowed);
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin)
{
    const int fd = DescriptorOf(hFile);
    if (fd < 0) return HFILE_ERROR;
    int64_t base;
    switch (iOrigin) {
    case 0: base = 0; break;
    case 1: base = Position(fd); break;
    case 2: {
        struct stat st;
        if (fstat(fd, &st) != 0) return HFILE_ERROR;
        base = std::min<int64_t>(st.st_size, LargestPosition);
        break;
    }
    default: return HFILE_ERROR;
    }
    // The 64-bit sum cannot wrap, so the range check sees the true target. In a 100-byte file, -10
    // from the end gives 90, while -101 fails and leaves the position alone.
    const int64_t target = base + lOffset;
    if (base < 0 || target < 0 || target > LargestPosition) return HFILE_ERROR;
    if (lseek(fd, target, SEEK_SET) < 0) return HFILE_ERROR;
    return static_cast<LONG>(target);
}

HFILE _lclose(HFILE hFile)
{
    const int fd = DescriptorOf(hFile);
    if (fd < 0) return HFILE_ERROR;
    // The slot is freed before the result of close is known, so the handle is gone even when close
    // reports an error.
    Descriptors()[hFile - FirstHandle] = -1;
    return close(fd) == 0 ? 0 : HFILE_ERROR;
}
