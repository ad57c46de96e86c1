/*
 * Runs OpenFile, _lread, _lwrite, _llseek and _lclose on real files in a scratch directory and
 * checks results, error codes and limits. OpenFile turns a name into a small handle and reports
 * the full path or an error code in an OFSTRUCT; the other calls work on that handle until _lclose
 * ends it. The fixture moves the process into a subdirectory of its own, so that the search order
 * for bare names can be tested. Failure shows as HFILE_ERROR, or as -1 cast to UINT for reads and
 * writes.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include "kernel_fixture.h"
#include "platform/kernel/proc.h"

namespace {

class Files : public KernelTest {
protected:
    Files()
    {
        GetWindowsDirectory(nullptr, 0);
        std::filesystem::create_directory(scratch / "cwd");
        previous_ = std::filesystem::current_path();
        // A directory apart from scratch itself, so a file written straight into scratch is not
        // found by its bare name.
        std::filesystem::current_path(scratch / "cwd");
    }
    // This destructor runs before the one of KernelTest, so the process has left the scratch
    // directory by the time the base part is destroyed.
    ~Files() override { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

TEST_F(Files, OpenReadSeekAndClose)
{
    const std::string path = scratch / "cookies.dat";
    WriteFileBytes(path, "0123456789");
    OFSTRUCT of;
    const HFILE file = OpenFile(path.c_str(), &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, path.c_str());

    // Origin 2 counts from the end, so offset 0 gives the size.
    EXPECT_EQ(_llseek(file, 0, 2), 10);
    // The rows run in order on one handle. 3 + 2 is 5, one before the end is 9, and 9 - 10 would
    // be negative, so it fails. Origin 3 does not exist. Position 20 is past the end and allowed,
    // and the last row sets up the read at 4.
    const struct {
        LONG offset;
        int origin;
        LONG result;
    } seeks[] = {{3, 0, 3}, {2, 1, 5}, {-1, 2, 9}, {-10, 1, HFILE_ERROR}, {0, 3, HFILE_ERROR}, {20, 0, 20}, {4, 0, 4}};
    for (auto [offset, origin, result] : seeks) EXPECT_EQ(_llseek(file, offset, origin), result) << offset << " " << origin;

    char buffer[16] = {};
    EXPECT_EQ(_lread(file, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "4567");
    // Ten bytes less the eight already passed leaves two, and the next read gives 0, which means
    // the end and not an error.
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 2u);   // fewer at the end
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u);
    EXPECT_EQ(_lclose(file), 0);
    // After closing, each call must refuse the old handle, a second close included.
    EXPECT_EQ(_lread(file, buffer, 1), static_cast<UINT>(-1));
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 0, 0), HFILE_ERROR);
}

TEST_F(Files, ABareNameIsSearchedInTheCurrentThenTheWindowsThenTheProgramsDirectory)
{
    OFSTRUCT of;
    WriteFileBytes(InWindowsDir("found.dat"), "w");
    ASSERT_NE(OpenFile("found.dat", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, InWindowsDir("found.dat").c_str());

    // The copy in the Windows directory still exists, so finding this one shows that the current
    // directory comes first.
    WriteFileBytes(scratch / "cwd/found.dat", "c");
    ASSERT_NE(OpenFile("found.dat", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, (scratch / "cwd/found.dat").c_str());

    const std::string program = platform::ExecutablePath();
    // The test program's own file name is in neither of the first two directories, so it can only
    // be found beside the program.
    const std::string programName = program.substr(program.rfind('/') + 1);
    ASSERT_NE(OpenFile(programName.c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, program.c_str());

    // A name with a directory is taken relative to the current directory only.
    std::filesystem::create_directory(InWindowsDir("sub"));
    WriteFileBytes(InWindowsDir("sub/x.dat"), "x");
    EXPECT_EQ(OpenFile("sub/x.dat", &of, OF_READ), HFILE_ERROR);
}

TEST_F(Files, WhatIsNoRegularFileIsRefusedWithoutBlocking)
{
    // Opening a FIFO for reading normally waits for a writer, so an OpenFile that blocks would
    // hang the test here.
    ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
    // The DOS codes are 5 for access denied and 2 for file not found. A missing directory on the
    // way also gives 2, and so does an empty name.
    const struct {
        std::string path;
        UINT style;
        WORD error;
    } cases[] = {
        {scratch / "fifo", OF_READ, 5},      {scratch / "fifo", OF_WRITE, 5}, {scratch.path(), OF_READ, 5},
        {"/dev/null", OF_READ, 5},           {scratch / "missing", OF_READ, 2}, {scratch / "no/dir/file", OF_READ, 2},
        {scratch / "missing", OF_EXIST, 2},  {"", OF_READ, 2},
    };
    for (const auto& c : cases) {
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(c.path.c_str(), &of, c.style), HFILE_ERROR) << c.path;
        EXPECT_EQ(of.nErrCode, c.error) << c.path;
    }
}

TEST_F(Files, UnofferedModesAreRefused)
{
    const std::string path = scratch / "file";
    WriteFileBytes(path, "keep");
    // The access modes are 0, 1 and 2 for reading, writing and both, so 3 names none of them.
    const UINT styles[] = {OF_PARSE, OF_DELETE, OF_REOPEN | OF_READ, 3};
    for (UINT style : styles) {
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(path.c_str(), &of, style), HFILE_ERROR) << style;
        EXPECT_NE(of.nErrCode, 0) << style;
    }
    // OF_DELETE was among the styles, so the content shows that a refused call leaves the file
    // untouched.
    EXPECT_EQ(ReadFileBytes(path), "keep");
}

TEST_F(Files, OfExistOpensAndClosesAgain)
{
    const std::string path = scratch / "file";
    WriteFileBytes(path, "x");
    OFSTRUCT of;
    // The value only says that the file can be opened; the handle is already closed, so reading
    // through it fails.
    const HFILE probe = OpenFile(path.c_str(), &of, OF_EXIST);
    ASSERT_NE(probe, HFILE_ERROR);
    char c;
    EXPECT_EQ(_lread(probe, &c, 1), static_cast<UINT>(-1));
}

TEST_F(Files, HandlesAreSmallNumbersAndRunOutCleanly)
{
    const std::string path = scratch / "file";
    WriteFileBytes(path, "x");
    std::vector<HFILE> open;
    OFSTRUCT of;
    for (;;) {
        const HFILE file = OpenFile(path.c_str(), &of, OF_READ);
        if (file == HFILE_ERROR) break;
        EXPECT_GT(file, 0);
        EXPECT_LT(file, 256);
        open.push_back(file);
        // Ends the test if handles never run out, instead of looping for ever.
        ASSERT_LT(open.size(), 1000u);
    }
    EXPECT_EQ(of.nErrCode, 4);   // too many open files
    EXPECT_GT(open.size(), 100u);
    for (HFILE file : open) EXPECT_EQ(_lclose(file), 0);
    // Closing has to free the slots again, or this open would fail as well.
    EXPECT_NE(OpenFile(path.c_str(), &of, OF_READ), HFILE_ERROR);
}

TEST_F(Files, CreateWriteAndReadBack)
{
    const std::string path = scratch / "new.dat";
    OFSTRUCT of;
    const HFILE out = OpenFile(path.c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_EQ(_lwrite(out, "hello", 5), 5u);
    // The path field merely serves as a byte of writable memory; the read fails before its content
    // matters.
    EXPECT_EQ(_lread(out, of.szPathName, 1), static_cast<UINT>(-1));   // opened for writing only
    EXPECT_EQ(_lclose(out), 0);
    EXPECT_EQ(ReadFileBytes(path), "hello");
    const HFILE in = OpenFile(path.c_str(), &of, OF_READ);
    EXPECT_EQ(_lwrite(in, "x", 1), static_cast<UINT>(-1));
    _lclose(in);
}

// Sizes and offsets are 32-bit signed: a file above 2 GiB looks exactly 0x7FFFFFFF bytes
// long instead of wrapping to a small or negative size.
TEST_F(Files, AHugeFileLooksAsLargeAsAnOffsetCanSay)
{
    // In 32 signed bits 3 GiB would wrap to a negative number and 5 GiB to 1 GiB, so the two sizes
    // cover both ways of going wrong.
    for (const int64_t size : {int64_t{3} << 30, int64_t{5} << 30}) {
        const std::string path = scratch / "huge.dat";
        const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);   // sparse
        // The mark fills the last three bytes that an offset can reach, 0x7FFFFFFC to 0x7FFFFFFE.
        ASSERT_EQ(pwrite(fd, "end", 3, 0x7FFFFFFF - 3), 3);
        close(fd);

        OFSTRUCT of;
        const HFILE file = OpenFile(path.c_str(), &of, OF_READ);
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_llseek(file, 0, 2), 0x7FFFFFFF) << size;
        EXPECT_EQ(_llseek(file, 1, 1), HFILE_ERROR);
        // Seeking from the end counts from the limit, not from the real end of the file, and so
        // lands on the mark.
        EXPECT_EQ(_llseek(file, -3, 2), 0x7FFFFFFF - 3);
        char buffer[16] = {};
        EXPECT_EQ(_lread(file, buffer, sizeof buffer), 3u);
        EXPECT_STREQ(buffer, "end");
        // The file goes on after this point, but a read stops at the limit just as it would at the
        // end.
        EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u);
        _lclose(file);
    }
}

TEST_F(Files, AReadNeverReportsTheErrorValueForData)
{
    const std::string path = scratch / "big.dat";
    WriteFileBytes(path, std::string(70000, 'b'));
    OFSTRUCT of;
    const HFILE file = OpenFile(path.c_str(), &of, OF_READ);
    std::vector<char> buffer(65535);
    // 65535 is 0xFFFF, which is -1 in 16 bits. A read of that size therefore stops one byte short,
    // although the file holds 70000.
    EXPECT_EQ(_lread(file, buffer.data(), 65535), 65534u);
    _lclose(file);
}

}  // namespace
