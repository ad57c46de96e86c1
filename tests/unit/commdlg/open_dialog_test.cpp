// The open-file dialog as the setup dialog asks for it: what it lists, moving between
// folders, typed names, patterns and folders, the refusals, and what it writes back.
#include <unistd.h>

#include <cstring>

#include "tests/unit/commdlg/commdlg_fixture.h"

using namespace commdlg_test;

namespace {

// Pairs of caption and patterns, each ended by a zero, with one more zero to end the list;
// semicolons separate the patterns of a pair. It has to stay a char array or literal, since
// anything that copies it as a C string stops after the caption.
constexpr char kCookieFilter[] = "Text Files (*.TXT)\0*.TXT;*.DAT\0\0";

// Each test gets the same small folder tree and an empty name buffer. As in the font tests, steps
// queued with Then drive the dialog that Open brings up, and one of them has to end it.
class OpenDialogTest : public CommonDialogTest {
protected:
    void SetUp() override
    {
        CommonDialogTest::SetUp();
        // The names are chosen to be told apart by the listing: three match the filter in
        // differing letter case, d.doc does not, .hidden.txt matches but must stay out, and the
        // two in sub show whether the filter holds after a change of folder.
        for (const char* name : {"b.txt", "A.TXT", "c.Dat", "d.doc", ".hidden.txt", "sub/inner.dat", "sub/other.doc"})
            MakeFile(name);
        MakeFolder("empty");
        std::memset(File, 0, sizeof File);
    }

    // The record as the setup dialog fills it.
    OPENFILENAME Request(const char* offered = "")
    {
        // File is both the name offered and the place for the answer, so a later Request
        // overwrites the previous answer. The offered name must fit in it.
        std::strcpy(File, offered);
        OPENFILENAME ofn{};
        ofn.lStructSize = 72;
        ofn.lpstrFilter = kCookieFilter;
        // Filters are counted from 1, so this is the first pair.
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = File;
        ofn.nMaxFile = sizeof File;
        ofn.lpstrInitialDir = Dir.c_str();
        ofn.Flags = OFN_FILEMUSTEXIST;
        return ofn;
    }

    BOOL Open(OPENFILENAME& ofn)
    {
        return Run([&] { return GetOpenFileName(&ofn); });
    }

    static std::vector<std::string> Files() { return ListItems(Item(kFileList)); }
    static std::vector<std::string> Folders() { return ListItems(Item(kFolderList)); }

    // Works by position, counting rows from the top of the visible part of the list, so it suits
    // lists that are not scrolled. The 1 steps over the border: with rows 16 pixels high, item 2
    // is clicked at 1 + 32 + 8 = 41 below the top. Two clicks on the same spot make a double
    // click.
    static void ClickOnItem(HWND list, int index, int clicks = 1)
    {
        RECT r;
        GetWindowRect(list, &r);
        const int height = ItemHeight(list);
        const int x = r.left + 10, y = r.top + 1 + height * index + height / 2;
        for (int i = 0; i < clicks; ++i) headless::Click(x, y);
    }

    // A typed name that is refused: the box, its text and caption; Enter closes it.
    void ExpectRefusal(const std::string& text)
    {
        // Queues two steps, so it has to be called after the step that enters the name and before
        // Open. The text is captured by value because the step runs only when Open does, and by
        // then the caller's temporary string is gone.
        Then([text] {
            HWND box = Active();
            EXPECT_EQ(Text(box), "Open");
            EXPECT_EQ(Text(GetDlgItem(box, -1)), text);
            headless::PressKey(VK_RETURN);
        });
        // Back in the dialog, the focus is on the name field for another try. Escape then ends the
        // dialog, so the caller sees Open return FALSE.
        Then([] {
            EXPECT_EQ(Text(Active()), "Open");
            EXPECT_EQ(GetFocus(), Item(kFileNameEdit));
            headless::PressKey(VK_ESCAPE);
        });
    }

    char File[128];
};

TEST_F(OpenDialogTest, ListsOnlyTheFilterFilesInAnyLetterCase)
{
    // A named pipe whose name matches the filter: it must not be listed, since it is not a regular
    // file.
    ASSERT_EQ(mkfifo((Dir + "/pipe.txt").c_str(), 0600), 0);
    OPENFILENAME ofn = Request();
    Then([this] {
        EXPECT_EQ(Text(Active()), "Open");
        EXPECT_EQ(Files(), (std::vector<std::string>{"A.TXT", "b.txt", "c.Dat"}));
        EXPECT_EQ(Folders(), (std::vector<std::string>{"[..]", "[empty]", "[sub]"}));
        const std::string shown = Text(Item(kFolderPath));
        // Only the last part of the shown path is compared, so the part before it may be displayed
        // in another form.
        EXPECT_TRUE(Dir.ends_with(shown.substr(shown.rfind('/')))) << shown;
        EXPECT_EQ(ListItems(Item(kFileTypes), true), (std::vector<std::string>{"Text Files (*.TXT)"}));
        // With no name offered, the field starts with the filter's patterns.
        EXPECT_EQ(Text(Item(kFileNameEdit)), "*.TXT;*.DAT");
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(Open(ofn));
}

TEST_F(OpenDialogTest, MovesIntoAFolderAndBackUp)
{
    OPENFILENAME ofn = Request("b.txt");
    // Item 2 is [sub], after [..] and [empty].
    Then([] { ClickOnItem(Item(kFolderList), 2, 2); });
    Then([] {
        EXPECT_EQ(Files(), (std::vector<std::string>{"inner.dat"}));
        EXPECT_EQ(Folders(), (std::vector<std::string>{"[..]"}));
        EXPECT_EQ(Text(Item(kFolderPath)).substr(Text(Item(kFolderPath)).rfind('/')), "/sub");
        // Enter in the folder list opens the selected folder rather than answering.
        SendMessage(Active(), WM_NEXTDLGCTL, Item(kFolderList), TRUE);
        // Home selects [..], the first entry, so the Enter that follows goes back up.
        headless::PressKey(VK_HOME);
        headless::PressKey(VK_RETURN);
    });
    Then([] {
        EXPECT_EQ(Files(), (std::vector<std::string>{"A.TXT", "b.txt", "c.Dat"}));
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(Open(ofn));
}

TEST_F(OpenDialogTest, TakesATypedNameAndWritesTheFullPath)
{
    struct Case {
        std::string typed;
        std::string path;
    };
    // Names are taken relative to the folder shown, ".." is resolved, and blanks around the name
    // are dropped. The two .doc files are accepted although the filter does not list them: it
    // limits the listing, not what may be typed.
    const Case cases[] = {
        {"b.txt", Dir + "/b.txt"},
        {"sub/other.doc", Dir + "/sub/other.doc"},
        {Dir + "/sub/../d.doc", Dir + "/d.doc"},
        {"  A.TXT ", Dir + "/A.TXT"},
    };
    for (const Case& c : cases) {
        OPENFILENAME ofn = Request("offered.txt");
        Then([&] {
            EXPECT_EQ(Text(Item(kFileNameEdit)), "offered.txt");
            TypeInto(kFileNameEdit, c.typed);
            headless::PressKey(VK_RETURN);
        });
        EXPECT_TRUE(Open(ofn)) << c.typed;
        EXPECT_EQ(std::string(File), c.path);
        // Both offsets count from 0 and point just past the separator. For "/x/b.txt" the last
        // slash is at 2 and the dot at 4, giving 3 for the name and 5 for the extension.
        EXPECT_EQ(ofn.nFileOffset, c.path.rfind('/') + 1);
        EXPECT_EQ(ofn.nFileExtension, c.path.rfind('.') + 1);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
}

TEST_F(OpenDialogTest, ADoubleClickedFileIsTheAnswer)
{
    OPENFILENAME ofn = Request();
    // Item 1 is b.txt, after A.TXT. The double click both picks it and answers, with no Enter or
    // button needed.
    Then([] { ClickOnItem(Item(kFileList), 1, 2); });
    EXPECT_TRUE(Open(ofn));
    EXPECT_EQ(std::string(File), Dir + "/b.txt");
}

// Enter on a pattern or a folder changes the listing and keeps the dialog open, and each step here
// goes on from the folder and pattern the one before left.
TEST_F(OpenDialogTest, TypedPatternsAndFoldersChangeTheListing)
{
    OPENFILENAME ofn = Request();
    Then([] {
        TypeInto(kFileNameEdit, "*.doc");
        headless::PressKey(VK_RETURN);
    });
    Then([this] {
        EXPECT_EQ(Files(), (std::vector<std::string>{"d.doc"}));
        EXPECT_EQ(Text(Item(kFileNameEdit)), "*.doc");
        TypeInto(kFileNameEdit, Dir + "/sub");
        headless::PressKey(VK_RETURN);
    });
    Then([] {
        // The typed *.doc still holds after the move to sub; with the filter's own patterns
        // inner.dat would be listed instead.
        EXPECT_EQ(Files(), (std::vector<std::string>{"other.doc"}));
        TypeInto(kFileNameEdit, "../empty/");
        headless::PressKey(VK_RETURN);
    });
    Then([] {
        EXPECT_TRUE(Files().empty());
        EXPECT_EQ(Text(Item(kFolderPath)).substr(Text(Item(kFolderPath)).rfind('/')), "/empty");
        // A folder and patterns in one entry: it goes up from empty, and the patterns match in any
        // letter case.
        TypeInto(kFileNameEdit, "../*.TXT;*.dat");
        headless::PressKey(VK_RETURN);
    });
    Then([] {
        EXPECT_EQ(Files(), (std::vector<std::string>{"A.TXT", "b.txt", "c.Dat"}));
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(Open(ofn));
}

TEST_F(OpenDialogTest, RefusesAMissingFileAndKeepsTheDialogOpen)
{
    OPENFILENAME ofn = Request("b.txt");
    Then([] {
        TypeInto(kFileNameEdit, "missing.txt");
        headless::PressKey(VK_RETURN);
    });
    ExpectRefusal("missing.txt\nFile not found.\nPlease verify the correct filename was given.");
    EXPECT_FALSE(Open(ofn));
    EXPECT_STREQ(File, "b.txt");
}

TEST_F(OpenDialogTest, RefusesAPathLongerThanTheBuffer)
{
    OPENFILENAME ofn = Request("b.txt");
    // The limit counts the closing zero. If Dir has 10 characters, the path has 16 and needs 17,
    // while nMaxFile says 16.
    ofn.nMaxFile = static_cast<DWORD>(Dir.size() + std::strlen("/b.txt"));   // one short of the closing zero
    Then([] { headless::PressKey(VK_RETURN); });
    ExpectRefusal("b.txt\nThe path is too long.\nPlease choose a file with a shorter path.");
    EXPECT_FALSE(Open(ofn));
    EXPECT_STREQ(File, "b.txt");
    // The error outlives the Escape that closes the dialog, so the caller can tell this FALSE from
    // a plain cancel, which reports 0.
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST_F(OpenDialogTest, CancelLeavesTheFileNameAsItWas)
{
    OPENFILENAME ofn = Request("offered.txt");
    // A single click only copies the name into the field; the buffer must not change until the
    // dialog is answered.
    Then([] { ClickOnItem(Item(kFileList), 0); });
    Then([] {
        EXPECT_EQ(Text(Item(kFileNameEdit)), "A.TXT");
        ClickOn(Item(IDCANCEL));
    });
    EXPECT_FALSE(Open(ofn));
    EXPECT_STREQ(File, "offered.txt");
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(OpenDialogTest, AMissingOrAbsentInitialFolderMeansTheCurrentOne)
{
    // The current folder is set to sub and not to Dir, so that finding inner.dat shows which
    // folder was used.
    ASSERT_EQ(chdir((Dir + "/sub").c_str()), 0);
    // The cast gives both entries the same type; a bare nullptr has a type of its own, and the
    // list's type could not be deduced.
    for (const char* initial : {"/no/such/folder", static_cast<const char*>(nullptr)}) {
        OPENFILENAME ofn = Request();
        ofn.lpstrInitialDir = initial;
        Then([] {
            EXPECT_EQ(Files(), (std::vector<std::string>{"inner.dat"}));
            headless::PressKey(VK_ESCAPE);
        });
        EXPECT_FALSE(Open(ofn));
    }
}

TEST_F(OpenDialogTest, AnotherFileTypeListsItsFilesAndIsReported)
{
    OPENFILENAME ofn = Request();
    // Two pairs this time. The first has no *.DAT, so c.Dat drops out of the listing.
    ofn.lpstrFilter = "Text Files (*.TXT)\0*.TXT\0Documents\0*.doc\0\0";
    Then([] {
        EXPECT_EQ(Files(), (std::vector<std::string>{"A.TXT", "b.txt"}));
        SendMessage(Active(), WM_NEXTDLGCTL, Item(kFileTypes), TRUE);
        headless::PressKey(VK_DOWN);
    });
    Then([] {
        EXPECT_EQ(Files(), (std::vector<std::string>{"d.doc"}));
        TypeInto(kFileNameEdit, "d.doc");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_TRUE(Open(ofn));
    // The type picked in the dialog is reported back, counted from 1.
    EXPECT_EQ(ofn.nFilterIndex, 2u);
}

TEST_F(OpenDialogTest, IsOwnedByTheCallerAndTitledByIt)
{
    HWND owner = MakeOwner();
    OPENFILENAME ofn = Request();
    ofn.hwndOwner = owner;
    // The caller's title takes the place of the usual "Open".
    ofn.lpstrTitle = "Find Cookies";
    Then([owner] {
        EXPECT_EQ(Text(Active()), "Find Cookies");
        EXPECT_EQ(GetWindow(Active(), GW_OWNER), owner);
        EXPECT_FALSE(IsWindowEnabled(owner));
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(Open(ofn));
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}


TEST(OpenDialogRequest, WithoutARecordOrAFileBufferFails)
{
    headless::Install(640, 480);
    EXPECT_FALSE(GetOpenFileName(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    char file[16] = "";
    // Either half missing is enough to fail: a size without a buffer, or a buffer of size 0. The
    // error differs from the one for a missing record. The first pair is spelled out to give the
    // list its element type.
    for (auto [buffer, size] : {std::pair<LPSTR, DWORD>{nullptr, 128}, {file, 0}}) {
        OPENFILENAME ofn{};
        ofn.lStructSize = 72;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = size;
        EXPECT_FALSE(GetOpenFileName(&ofn));
        EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_INVALIDFILENAME));
    }
}

}  // namespace
