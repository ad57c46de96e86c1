// F1 through the message-filter hook, and the path of the setup dialog's help file.
#include "tests/support/program_run.h"

#include "host/help_hook.h"
#include "host/winmain.h"
#include "platform/kernel/proc.h"

using namespace program_test;

namespace {

// Checks two pieces of help support apart from the real dialogs: the message-filter hook and the
// building of the help file's path. For the hook, the fixture makes three nested plain windows,
// hands made-up messages straight to the hook function, and looks in the message queue for what it
// posted. The path tests work on character buffers and need no window, though one of them depends
// on where the test program lies.
LRESULT PlainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The windows nest as Dialog, Group, Edit, so a key aimed at Edit has to be traced up two levels
// to reach the window that gets the help message.
class HelpHook : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ProgramInstance = Instance;
        // The hook and HelpPostedTo both use this global, so it is registered before a test calls
        // either.
        HelpMessage = RegisterWindowMessage("ScreenSaver.quoravel");
        WNDCLASS wc = {};
        wc.lpfnWndProc = PlainWindowProc;
        wc.hInstance = Instance;
        wc.lpszClassName = "HookTestWindow";
        RegisterClass(&wc);
        Dialog = CreateWindow("HookTestWindow", "Dialog", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, Instance,
                              nullptr);
        Group = CreateWindow("HookTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, Dialog, 0, Instance,
                             nullptr);
        Edit = CreateWindow("HookTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, Group, 0, Instance, nullptr);
    }

    void TearDown() override
    {
        // Destroying the popup destroys Group and Edit with it, and this is done before the base
        // class takes down its own state.
        DestroyWindow(Dialog);
        ProgramTest::TearDown();
    }

    // Whether HelpMessage was posted to the window, taking it from the queue.
    static bool HelpPostedTo(HWND hwnd)
    {
        MSG msg;
        // The loop goes on after a match so that the queue is empty of help messages for the next
        // case. One posted to another window is removed too but gives false.
        bool posted = false;
        while (PeekMessage(&msg, 0, HelpMessage, HelpMessage, PM_REMOVE)) posted = posted || msg.hwnd == hwnd;
        return posted;
    }

    HWND Dialog = 0, Group = 0, Edit = 0;
};

TEST_F(HelpHook, F1InADialogPostsTheHelpMessageToTheDialogAndIsConsumed)
{
    // The last round aims the key at the dialog itself, where there is no parent to climb to.
    for (HWND focus : {Edit, Group, Dialog}) {
        MSG key = {focus, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
        EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, (LPARAM)&key), 1);
        EXPECT_TRUE(HelpPostedTo(Dialog)) << "from window " << focus;
    }
}

TEST_F(HelpHook, OtherKeysAndOtherLoopsPassUnchanged)
{
    struct Case {
        int code;
        UINT message;
        WPARAM key;
    };
    // Each case differs from a real request in its key, its message or its loop. WM_CHAR with
    // VK_F1 is the letter 'p', since both have the value 0x70. A negative code is one that a hook
    // has to pass on without acting on it.
    const Case cases[] = {
        {MSGF_DIALOGBOX, WM_KEYDOWN, 'A'},   {MSGF_DIALOGBOX, WM_KEYUP, VK_F1}, {MSGF_DIALOGBOX, WM_SYSKEYDOWN, VK_F1},
        {MSGF_DIALOGBOX, WM_CHAR, VK_F1},    {MSGF_MENU, WM_KEYDOWN, VK_F1},    {MSGF_SCROLLBAR, WM_KEYDOWN, VK_F1},
        {-1, WM_KEYDOWN, VK_F1},
    };
    for (const Case& c : cases) {
        MSG msg = {Edit, c.message, c.key, 0, 0, {0, 0}};
        EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(c.code, 0, (LPARAM)&msg), 0) << c.code << " " << c.message;
        EXPECT_FALSE(HelpPostedTo(Dialog));
    }
}

TEST_F(HelpHook, F1ThatNamesNoWindowIsPassedOn)
{
    MSG key = {0, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, (LPARAM)&key), 0);
    // A message posted to window 0 lands in the thread's own queue with no window, and this would
    // find it.
    EXPECT_FALSE(HelpPostedTo(0));
}

struct PathCase {
    std::string program;
    std::string help;
};

// The directory's length decides, not the program name's: 115 characters take the nine of
// "orbex.hlp" and give 124, while 116 give "?" whether one or eleven characters follow. A path
// ending in its separator has nothing to cut.
TEST(HelpFilePath, IsTheProgramsDirectoryWithTheHelpFileOrAQuestionMark)
{
    const std::string dir115 = "/" + std::string(113, 'd') + "/";   // 115 characters with its separators
    const std::string dir116 = "/" + std::string(114, 'd') + "/";
    const PathCase cases[] = {
        {"/usr/lib/quoravel/QUORAVEL.SCR", "/usr/lib/quoravel/orbex.hlp"},
        {"/QUORAVEL.SCR", "/orbex.hlp"},
        {"/a/b/", "/a/b/orbex.hlp"},
        {dir115 + "q", dir115 + "orbex.hlp"},
        {dir116 + "q", dir116 + "?"},
        {dir116 + std::string(11, 'q'), dir116 + "?"},
    };
    for (const PathCase& c : cases) {
        char path[HELP_PATH_SIZE] = {0};
        c.program.copy(path, HELP_PATH_SIZE - 1);
        EXPECT_EQ(std::string(PlaceHelpFileName(path, (int)c.program.size())), c.help);
    }
    EXPECT_EQ((dir115 + "orbex.hlp").size(), 124u);
}

TEST(HelpFilePath, CutProgramPathThatFillsTheBufferStaysWithinIt)
{
    // Eight bytes beyond the permitted size, filled with '#', show a write past the end.
    char path[HELP_PATH_SIZE + 8];
    std::string full = "/" + std::string(125, 'd') + "/";   // 127 characters, cut short after its separator
    std::fill(std::begin(path), std::end(path), '#');
    full.copy(path, full.size());
    path[full.size()] = 0;
    PlaceHelpFileName(path, (int)full.size());
    // Not even the question mark is added: 127 characters and the terminator already take 128
    // bytes.
    EXPECT_EQ(std::string(path), full);
    EXPECT_EQ(path[HELP_PATH_SIZE], '#');
}

TEST(HelpFilePath, LiesBesideTheRunningProgram)
{
    char path[HELP_PATH_SIZE];
    const std::string directory = platform::ExecutableDirectory();
    // The directory comes without its final separator, hence the 1. In a deeper one the name would
    // give way to the question mark, and the comparison below would fail for no fault of the code.
    if (directory.size() + 1 + 13 >= HELP_PATH_SIZE) GTEST_SKIP() << "the build directory is too deep";
    EXPECT_EQ(std::string(BuildHelpFilePath(path)), directory + "/orbex.hlp");
}

}  // namespace
