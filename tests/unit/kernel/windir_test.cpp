/*
 * Checks how the Windows directory is chosen from the environment, created and reported, and how
 * bundled files are copied into it. The first tests steer GetWindowsDirectory through environment
 * variables, which belong to the whole process, so each test sets what it depends on before the
 * call. The BundledFiles tests hand SeedBundledFiles a target and an ordered list of sources, then
 * look at what is in the target.
 */
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <windows.h>

#include "kernel_fixture.h"
#include "platform/kernel/proc.h"
#include "platform/kernel/windir.h"

namespace {

std::string WindowsDirectory()
{
    char buffer[512];
    const UINT length = GetWindowsDirectory(buffer, sizeof buffer);
    // When the path fits, the result is its length without the zero. A path over 511 characters
    // would fail here, since the call would then report the size needed.
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
}

TEST(WindowsDirectory, ComesFromTheEnvironmentInItsOrder)
{
    ScratchDirectory scratch;
    using Setting = std::optional<std::string>;
    // QUORAVEL_WINDIR wins and loses its trailing slashes, then an absolute XDG_CONFIG_HOME, then
    // HOME with .config. An empty QUORAVEL_WINDIR counts as unset, and so does a relative XDG
    // path.
    const struct {
        Setting windir, xdg, home;
        std::string expected;
    } cases[] = {
        {scratch / "explicit//", scratch / "xdg", scratch.path(), scratch / "explicit"},
        {std::nullopt, scratch / "xdg/", scratch.path(), scratch / "xdg/quoravel"},
        {std::nullopt, "relative/ignored", scratch.path(), scratch / ".config/quoravel"},
        {std::nullopt, std::nullopt, scratch.path(), scratch / ".config/quoravel"},
        {"", std::nullopt, scratch / "home", scratch / "home/.config/quoravel"},
    };
    // Values absent from a case are unset rather than skipped, because the previous case's setting
    // would otherwise still apply.
    auto set = [](const char* name, const Setting& value) { value ? setenv(name, value->c_str(), 1) : unsetenv(name); };
    for (const auto& c : cases) {
        set("QUORAVEL_WINDIR", c.windir);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(WindowsDirectory(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
    }
}

TEST(WindowsDirectory, IsCreatedPrivateToTheUser)
{
    ScratchDirectory scratch;
    // Neither level exists yet, so the call has to create the parent "a" as well, and with the
    // same mode.
    setenv("QUORAVEL_WINDIR", (scratch / "a/b").c_str(), 1);
    WindowsDirectory();
    for (const char* made : {"a", "a/b"}) {
        struct stat st;
        ASSERT_EQ(stat((scratch / made).c_str(), &st), 0);
        // The mask drops the file type bits, leaving only the permissions.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
}

TEST(WindowsDirectory, ASmallBufferGetsTheCutPathAndTheSizeNeeded)
{
    ScratchDirectory scratch;
    setenv("QUORAVEL_WINDIR", (scratch / "windows").c_str(), 1);
    const std::string full = scratch / "windows";
    char buffer[8];
    // Eight bytes take 7 characters and the zero. The result then counts the zero as well, so a
    // caller can tell a cut path, where it exceeds the buffer size, from a whole one.
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), full.size() + 1);
    EXPECT_EQ(std::string(buffer), full.substr(0, 7));
    EXPECT_EQ(GetWindowsDirectory(nullptr, 0), full.size() + 1);
    // A buffer of exactly the reported size holds the full path, and the result falls back to the
    // length without the zero.
    std::vector<char> exact(full.size() + 1);
    EXPECT_EQ(GetWindowsDirectory(exact.data(), static_cast<UINT>(exact.size())), full.size());
    EXPECT_EQ(std::string(exact.data()), full);
}

// The order carries meaning: in SeedBundledFiles the first source that has a file wins.
TEST(BundledFiles, AreLookedForBesideTheProgramFirst)
{
    const std::string program = platform::ExecutableDirectory();
    const auto directories = platform::BundledFileDirectories();
    ASSERT_EQ(directories.size(), 3u);
    EXPECT_EQ(directories[0], program);
    EXPECT_EQ(directories[1], program + "/../share/quoravel");
    EXPECT_EQ(directories[2], program + "/../../share/quoravel");
}

TEST(BundledFiles, EachMissingFileIsCopiedFromTheFirstSourceThatHasIt)
{
    ScratchDirectory scratch;
    for (const char* dir : {"first", "second", "windows"}) std::filesystem::create_directory(scratch / dir);
    WriteFileBytes(scratch / "first/QUORAVEL.DAT", "first cookies");
    WriteFileBytes(scratch / "second/QUORAVEL.DAT", "second cookies");
    WriteFileBytes(scratch / "second/control.hlp", "second help");

    // The choice is made for each file by itself: QUORAVEL.DAT exists in both and comes from
    // "first", control.hlp only in "second". A source that does not exist is passed over.
    platform::SeedBundledFiles(scratch / "windows", {scratch / "missing", scratch / "first", scratch / "second"});
    EXPECT_EQ(ReadFileBytes(scratch / "windows/QUORAVEL.DAT"), "first cookies");
    EXPECT_EQ(ReadFileBytes(scratch / "windows/control.hlp"), "second help");
    // Exactly two entries also shows that no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch / "windows"), {}), 2);
}

TEST(BundledFiles, NeverReplaceTheUsersOwnFiles)
{
    ScratchDirectory scratch;
    for (const char* dir : {"bundle", "windows"}) std::filesystem::create_directory(scratch / dir);
    WriteFileBytes(scratch / "bundle/QUORAVEL.DAT", "bundled");
    WriteFileBytes(scratch / "windows/QUORAVEL.DAT", "the user's own");
    // Even a dangling link the user left stays as it is.
    ASSERT_EQ(symlink("nowhere", (scratch / "windows/control.hlp").c_str()), 0);
    WriteFileBytes(scratch / "bundle/control.hlp", "bundled help");

    platform::SeedBundledFiles(scratch / "windows", {scratch / "bundle"});
    EXPECT_EQ(ReadFileBytes(scratch / "windows/QUORAVEL.DAT"), "the user's own");
    // is_symlink looks at the link itself; a check that followed it would find nothing there.
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "windows/control.hlp"));
}

TEST(BundledFiles, AMissingBundleLeavesTheDirectoryEmpty)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch / "windows");
    std::filesystem::create_directory(scratch / "bundle");
    // A directory with the right name must not count as a source for the file.
    std::filesystem::create_directory(scratch / "bundle/QUORAVEL.DAT");   // not a file
    platform::SeedBundledFiles(scratch / "windows", {scratch / "bundle"});
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "windows"));
}

}  // namespace
