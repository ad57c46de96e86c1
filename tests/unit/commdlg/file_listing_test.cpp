// How the open-file dialog reads folders and typed names: patterns, listings and paths.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/commdlg/file_listing.h"
#include "tests/unit/commdlg/commdlg_fixture.h"

using namespace commdlg_test;

namespace {

TEST(FilePatterns, MatchWildcardsWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A star may have to give way and try again: for "abcbc" against "a*bc" the first "bc" leaves
    // text over, so the star must swallow it and match the second. "*.*" takes README although it
    // has no dot, while "*.txt" still needs the dot that "txt" lacks. The last row fails only at
    // its final "c", which makes a matcher that retries every star try very many splits.
    const Case cases[] = {
        {"COOKIES.TXT", "*.TXT", true},   {"cookies.txt", "*.TXT", true},  {"Cookies.Dat", "*.dat", true},
        {"cookies.txt.bak", "*.TXT", false}, {"a.b.txt", "*.txt", true},   {"txt", "*.txt", false},
        {"a1.txt", "a?.txt", true},       {"a.txt", "a?.txt", false},      {"abc", "a*c", true},
        {"abcbc", "a*bc", true},          {"abcb", "a*bc", false},         {"README", "*.*", true},
        {"", "*", true},                  {"x", "", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
}

TEST(FilePatterns, AFilterSpecSplitsAtSemicolons)
{
    EXPECT_EQ(SplitPatterns("*.TXT;*.DAT"), (std::vector<std::string>{"*.TXT", "*.DAT"}));
    // Blanks around a piece are trimmed, and a piece that is then empty is dropped, so no empty
    // pattern reaches the matcher.
    EXPECT_EQ(SplitPatterns(" *.a ; ;*.b;"), (std::vector<std::string>{"*.a", "*.b"}));
    EXPECT_TRUE(SplitPatterns("").empty());
    EXPECT_TRUE(MatchesAnyPattern("x.DAT", SplitPatterns("*.TXT;*.DAT")));
    EXPECT_FALSE(MatchesAnyPattern("x.doc", SplitPatterns("*.TXT;*.DAT")));
}

TEST(TypedPaths, ResolveAgainstTheCurrentFolder)
{
    struct Case {
        const char* folder;
        const char* typed;
        const char* path;
    };
    // Going up stops at the root: four ".." from /home/u use up two folders and the other two
    // change nothing. Doubled and trailing slashes vanish.
    const Case cases[] = {
        {"/home/u", "a.txt", "/home/u/a.txt"},       {"/home/u", "sub/a.txt", "/home/u/sub/a.txt"},
        {"/home/u", "/etc/x", "/etc/x"},             {"/home/u", "../v/a", "/home/v/a"},
        {"/home/u", "./a//b/", "/home/u/a/b"},       {"/home/u", "..", "/home"},
        {"/", "..", "/"},                            {"/home/u", "../../../..", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.folder, c.typed), c.path) << c.typed << " in " << c.folder;
    EXPECT_EQ(ParentFolder("/home/u"), "/home");
    EXPECT_EQ(ParentFolder("/home"), "/");
    // "/home/u/" is eight characters long, so the name starts at index 8.
    EXPECT_EQ(FileNameOffset("/home/u/a.txt"), 8u);
}

class FolderListingTest : public CommonDialogTest {};

TEST_F(FolderListingTest, ListsMatchingRegularFilesAndVisibleFoldersSorted)
{
    // MakeFile also creates the folder "sub"; its inner.txt must not show up, as a listing goes
    // one level deep.
    for (const char* name : {"b.txt", "A.TXT", "c.Dat", "d.doc", ".hidden.txt", "sub/inner.txt"}) MakeFile(name);
    MakeFolder("Zeta");
    MakeFolder("alpha");
    MakeFolder(".git");
    MakeFolder("folder.txt");
    // The pipe's name matches the pattern, so only its type can keep it out.
    ASSERT_EQ(mkfifo((Dir + "/pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink((Dir + "/b.txt").c_str(), (Dir + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink((Dir + "/gone").c_str(), (Dir + "/dangling.txt").c_str()), 0);

    const FolderListing listing = ListFolder(Dir, {"*.TXT", "*.DAT"});
    // Order ignores case: by byte value "Zeta" would come before "alpha" below. Links count as
    // what they point to, so the dangling one is left out.
    EXPECT_EQ(listing.files, (std::vector<std::string>{"A.TXT", "b.txt", "c.Dat", "link.txt"}));
    // Patterns do not filter folders.
    EXPECT_EQ(listing.folders, (std::vector<std::string>{"alpha", "folder.txt", "sub", "Zeta"}));
    EXPECT_EQ(KindOfPath(Dir + "/pipe.txt"), PathKind::Other);
    EXPECT_EQ(KindOfPath(Dir + "/link.txt"), PathKind::File);
    EXPECT_EQ(KindOfPath(Dir + "/dangling.txt"), PathKind::Missing);
    EXPECT_EQ(KindOfPath(Dir + "/sub"), PathKind::Folder);
}

TEST_F(FolderListingTest, AFolderThatCannotBeReadListsNothing)
{
    const FolderListing missing = ListFolder(Dir + "/nowhere", {"*.*"});
    EXPECT_TRUE(missing.files.empty());
    EXPECT_TRUE(missing.folders.empty());

    // Placed after the missing-folder checks so that these run for root too.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    // The file matches "*.*", so an empty result can come only from the permissions.
    MakeFile("locked/a.txt");
    ASSERT_EQ(chmod((Dir + "/locked").c_str(), 0), 0);
    const FolderListing locked = ListFolder(Dir + "/locked", {"*.*"});
    EXPECT_TRUE(locked.files.empty());
    EXPECT_TRUE(locked.folders.empty());
}

}  // namespace
