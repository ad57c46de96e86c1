/*
 * Checks how the profile writer edits control.ini: where new lines go, what is removed, refused or
 * quoted, and what survives a failure. Most tests set the old text with Use, make a write and
 * compare the whole file byte for byte, so an unwanted change elsewhere in it shows too. The lock
 * file may stay behind after a write, so the checks for leftover files pass over it. The later
 * tests use links, permissions, a file-size limit and child processes to check how the file is
 * replaced.
 */
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include "kernel_fixture.h"

namespace {

class ProfileWrite : public KernelTest {
protected:
    // The directory must exist before Use, symlink or mkfifo can put anything into it.
    ProfileWrite() { GetWindowsDirectory(nullptr, 0); }
    std::string Ini() const { return InWindowsDir("control.ini"); }
    void Use(const std::string& bytes) { WriteFileBytes(Ini(), bytes); }
    std::string Contents() const { return ReadFileBytes(Ini()); }
    std::string Get(const char* section, const char* key)
    {
        char buffer[256];
        // The marker tells a key that is absent from one whose value is empty.
        GetPrivateProfileString(section, key, "<missing>", buffer, sizeof buffer, "control.ini");
        return buffer;
    }
    // Beside the file there is at most its lock.
    std::vector<std::string> FilesBesideTheLock() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(WindowsDir()))
            if (entry.path().filename() != "control.ini.lock") names.push_back(entry.path().filename());
        // Directory iteration has no fixed order, so the names are sorted to compare reliably.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProfileWrite, CreatesTheFileSectionAndKeyWithCrLfLines)
{
    EXPECT_TRUE(WritePrivateProfileString("ScreenSaver.quoravel", "Speed", "4", "control.ini"));
    EXPECT_EQ(Contents(), "[ScreenSaver.quoravel]\r\nSpeed=4\r\n");
}

TEST_F(ProfileWrite, ANewSectionGoesAtTheEndAfterABlankLine)
{
    // One blank line comes before the new section, whether the old text ended in a line end,
    // without one, or in a blank line already. An empty file gets no blank line.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"[A]\r\nx=1\r\n", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"[A]\r\nx=1", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},           // no final line end
        {"[A]\r\nx=1\r\n\r\n", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},   // a blank line is there already
        {"", "[B]\r\ny=2\r\n"},
    };
    for (auto [before, after] : cases) {
        Use(before);
        EXPECT_TRUE(WritePrivateProfileString("B", "y", "2", "control.ini"));
        EXPECT_EQ(Contents(), after) << before;
    }
}

TEST_F(ProfileWrite, ANewKeyGoesAfterTheLastKeyLineOfItsSection)
{
    // The key goes directly below x=1, ahead of the note and the blank line; in a section without
    // keys it goes directly below the header. In an LF file the new line still gets CR LF, while
    // the old ones keep LF.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\nq=0\r\n", "[A]\r\nx=1\r\ny=2\r\n; note\r\n\r\n[B]\r\nq=0\r\n"},
        {"[A]\r\n; only a comment\r\n[B]\r\n", "[A]\r\ny=2\r\n; only a comment\r\n[B]\r\n"},
        {"[A]\nx=1\n", "[A]\nx=1\ny=2\r\n"},
        {"[A]\r\nx=1", "[A]\r\nx=1\r\ny=2\r\n"},
    };
    for (auto [before, after] : cases) {
        Use(before);
        EXPECT_TRUE(WritePrivateProfileString("a", "y", "2", "control.ini"));
        EXPECT_EQ(Contents(), after) << before;
    }
}

TEST_F(ProfileWrite, ChangingAKeyRewritesOnlyItsOwnLine)
{
    Use("; top comment\n[A]\n  Key = old value ; not a comment\n[B]\r\nKey=other\r\n");
    EXPECT_TRUE(WritePrivateProfileString("a", "KEY", "new", "control.ini"));
    // The line keeps the file's spelling "Key" and its LF, although the caller said "KEY". Its
    // blanks go, and so does the text after the semicolon, which was part of the old value.
    EXPECT_EQ(Contents(), "; top comment\n[A]\nKey=new\n[B]\r\nKey=other\r\n");
}

TEST_F(ProfileWrite, AWriteChangesTheFirstOfDuplicates)
{
    Use("[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "9", "control.ini"));
    // The first duplicate is the one the reader returns, so changing it is what makes the new
    // value visible.
    EXPECT_EQ(Contents(), "[A]\r\nk=9\r\nk=2\r\n[A]\r\nk=3\r\n");
}

TEST_F(ProfileWrite, ANullValueRemovesTheKeyAndANullKeyTheSection)
{
    Use("[A]\r\nk=1\r\nkeep=2\r\nK=3\r\n[B]\r\n; b's comment\r\nx=1\r\n[C]\r\ny=1\r\n[b]\r\nz=1\r\n");
    // Both k=1 and K=3 have to go; if only the first went, the reader would then find 3.
    EXPECT_TRUE(WritePrivateProfileString("A", "k", nullptr, "control.ini"));
    EXPECT_EQ(Get("A", "k"), "<missing>");
    // Removing B takes its comment and the later [b] section along.
    EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, "control.ini"));
    EXPECT_EQ(Contents(), "[A]\r\nkeep=2\r\n[C]\r\ny=1\r\n");
}

TEST_F(ProfileWrite, RemovingWhatIsNotThereChangesNothing)
{
    EXPECT_TRUE(WritePrivateProfileString("A", "k", nullptr, "control.ini"));
    // Removing a key from a file that does not exist succeeds without creating the file.
    EXPECT_FALSE(std::filesystem::exists(Ini()));
    Use("[A]\r\nk=1\n");
    const auto before = std::filesystem::last_write_time(Ini());
    EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, "control.ini"));
    EXPECT_TRUE(WritePrivateProfileString("A", "other", nullptr, "control.ini"));
    EXPECT_EQ(Contents(), "[A]\r\nk=1\n");
    // The unchanged time shows that the file was not even rewritten with the same bytes.
    EXPECT_EQ(std::filesystem::last_write_time(Ini()), before);
}

TEST_F(ProfileWrite, NamesAndValuesThatWouldReadBackAsSomethingElseAreRefused)
{
    Use("[A]\r\nk=1\r\n");
    // Each case would read back differently: a line break starts a new line, an equals sign moves
    // the split between key and value, a leading semicolon or bracket makes a comment or header,
    // and "]" ends the section name early. Blank keys and a null section name nothing that could
    // be found again.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "k", "2\r\n[Evil]\r\nx=1"}, {"A", "k", "two\nlines"}, {"A", "k=v", "1"}, {"A", ";k", "1"},
        {"A", "[k", "1"},                 {"A", "", "1"},           {"A", "  ", "1"},  {"A]", "k", "1"},
        {"A\r\nB", "k", "1"},             {nullptr, "k", "1"},
    };
    for (auto [section, key, value] : cases)
        EXPECT_FALSE(WritePrivateProfileString(section, key, value, "control.ini")) << (key ? key : "") << value;
    EXPECT_EQ(Contents(), "[A]\r\nk=1\r\n");
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", ""));
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", nullptr));
}

TEST_F(ProfileWrite, WhatIsWrittenReadsBack)
{
    const char* values[] = {"plain", "", "with = sign", "-19 0 0 0 700 0 0 0 0 3 2 1 34 0 0 255", "\xE9t\xE9",
                            "'single'", "\"n\"", "'x'", "\"", "\"\"", "''", " lead", "trail ", "\" q \"", " ",
                            "\ttab\t", "\"half", "half'", "'mixed\"", "\"\"\"", "; not a comment", "[not a section]"};
    // Each value replaces the one before under the same key. The names are written with outer
    // blanks and found without them, so the writer has to trim names as the reader does.
    for (const char* value : values) {
        EXPECT_TRUE(WritePrivateProfileString(" Saver ", " Key ", value, "control.ini"));
        EXPECT_EQ(Get("Saver", "Key"), value);
    }
}

TEST_F(ProfileWrite, NumbersWithBlanksReadBackAsNumbers)
{
    // The outer blanks put the value in quotes, so " 42" is stored as Number=" 42"; the integer
    // reader has to take off the quotes and skip the blank to reach 42.
    for (const char* value : {" 42", "42 ", "\t42\t"}) {
        EXPECT_TRUE(WritePrivateProfileString("Saver", "Number", value, "control.ini"));
        EXPECT_EQ(GetPrivateProfileInt("Saver", "Number", -1, "control.ini"), 42u) << value;
    }
}

// Quotes, not an escape: a program that reads the file the platform's way takes them off.
TEST_F(ProfileWrite, AValueTheReaderWouldChangeIsStoredInDoubleQuotes)
{
    // Quotes are added only where reading would change the value: a bare 'x' would come back as x,
    // so it is stored as "'x'". A lone quote, an unpaired one and quotes inside the text already
    // survive and are stored as they are.
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        {"\"n\"", "k=\"\"n\"\""}, {"'x'", "k=\"'x'\""}, {" lead", "k=\" lead\""},  {"trail ", "k=\"trail \""},
        {"\"", "k=\""},           {"\"half", "k=\"half"}, {"in \"side\" it", "k=in \"side\" it"},
    };
    for (auto [value, line] : cases) {
        Use("[A]\r\nk=1\r\n");
        EXPECT_TRUE(WritePrivateProfileString("A", "k", value, "control.ini"));
        EXPECT_EQ(Contents(), "[A]\r\n" + std::string(line) + "\r\n") << value;
    }
}

TEST_F(ProfileWrite, ASymlinkedFileIsWrittenThroughAndStaysALink)
{
    const std::string target = scratch / "real.ini";
    WriteFileBytes(target, "[A]\r\nk=1\r\n");
    // A relative link is resolved from the directory that holds it, so this one leads from
    // "windows" up to real.ini. Replacing the link itself would leave real.ini with the old value.
    ASSERT_EQ(symlink("../real.ini", Ini().c_str()), 0);
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "2", "control.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(Ini()));
    EXPECT_EQ(ReadFileBytes(target), "[A]\r\nk=2\r\n");
}

// The new text is put together in the lock file, so a lock that is another file's name
// must not be written into.
TEST_F(ProfileWrite, ALockThatIsALinkToAnotherFileIsRefused)
{
    const std::string other = scratch / "other.txt";
    Use("[A]\r\nk=1\r\n");
    // Both kinds of link are tried because a hard link opens like any ordinary file, so refusing
    // to follow symbolic links would not catch it.
    for (bool symbolic : {true, false}) {
        WriteFileBytes(other, "someone's own file");
        // The link from the first round must go, or making the second one under the same name
        // would fail.
        std::filesystem::remove(Ini() + ".lock");
        ASSERT_EQ(symbolic ? symlink(other.c_str(), (Ini() + ".lock").c_str()) : link(other.c_str(), (Ini() + ".lock").c_str()), 0);
        EXPECT_FALSE(WritePrivateProfileString("A", "k", "2", "control.ini")) << symbolic;
        EXPECT_EQ(ReadFileBytes(other), "someone's own file") << symbolic;
        EXPECT_EQ(Contents(), "[A]\r\nk=1\r\n") << symbolic;
    }
}

TEST_F(ProfileWrite, TheFilesPermissionsAreKept)
{
    Use("[A]\r\nk=1\r\n");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
    // made with default permissions would show.
    ASSERT_EQ(chmod(Ini().c_str(), 0640), 0);
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "2", "control.ini"));
    struct stat st;
    ASSERT_EQ(stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ProfileWrite, AFailedWriteReturnsFalseAndLeavesTheOldFileAndNoTemporary)
{
    const std::string old = "[A]\r\nk=1\r\n; a comment the user wrote\r\n";
    Use(old);
    // The file-size limit makes the write of the replacement fail half way, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // With SIGXFSZ ignored, a write beyond the limit returns an error instead of ending the
    // process. The old text is 38 bytes and fits in 64; the new value alone is 200 and does not.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL written = WritePrivateProfileString("A", "k", std::string(200, 'x').c_str(), "control.ini");
    // The limit holds for the whole process, so it is lifted before the checks and later tests
    // write anything.
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(Contents(), old);
    // The part of the new text that did get written must not stay in the lock.
    EXPECT_EQ(ReadFileBytes(Ini() + ".lock"), "");
    EXPECT_EQ(FilesBesideTheLock(), std::vector<std::string>{"control.ini"});
}

TEST_F(ProfileWrite, AWriteIntoAMissingDirectoryOrOverAFifoFails)
{
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", (scratch / "no/such/dir.ini").c_str()));
    ASSERT_EQ(mkfifo(Ini().c_str(), 0600), 0);
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", "control.ini"));
    struct stat st;
    // lstat looks at the name itself, and finding a FIFO shows that the refused write did not put
    // a regular file in its place.
    ASSERT_EQ(lstat(Ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ProfileWrite, ConcurrentWritersLoseNoUpdate)
{
    // If two writers started from the same old text, the later replacement would drop the other's
    // key. Four processes add 25 different keys each to one section, so all 100 must be there at
    // the end, along with the entry that stood there before.
    Use("[Other]\r\nkept=yes\r\n");
    constexpr int Writers = 4, KeysEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int k = 0; k < KeysEach; ++k) {
                const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
                // The write stands before "&& ok" so that it still runs after an earlier one has
                // failed.
                ok = WritePrivateProfileString("Shared", key.c_str(), key.c_str(), "control.ini") && ok;
            }
            // The child must end here: returning from the test would destroy its copy of the
            // fixture and delete the directory the others are using.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        // All children must have ended before the file is read, or keys still to be written would
        // look lost.
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < Writers; ++w)
        for (int k = 0; k < KeysEach; ++k) {
            const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
            EXPECT_EQ(Get("Shared", key.c_str()), key);
        }
    EXPECT_EQ(Get("Other", "kept"), "yes");
    EXPECT_EQ(FilesBesideTheLock(), std::vector<std::string>{"control.ini"});
}

}  // namespace
