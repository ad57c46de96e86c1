// The help that the dialogs open: the setup dialog's Help button, the Change Password
// dialog's Help button and F1, what closes that help, and what shows when it cannot start.
#include "tests/support/program_run.h"

#include <unistd.h>

#include "host/winmain.h"
#include "setup/setup_dialog.h"
#include "password/change_password.h"
#include "platform/help/help_window.h"
#include "platform/kernel/proc.h"

using namespace program_test;

namespace {

std::string SourceFile(const std::string& relative)
{
    std::ifstream in(std::string(QUORAVEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The context of the topic that the open help window shows, or 0 when none is open.
uint32_t ShownHelpContext()
{
    HWND help = FindWindow(platform::help::kHelpWindowClass, nullptr);
    const platform::help::HelpTopic* topic = help ? platform::help::ShownHelpTopic(help) : nullptr;
    return topic ? topic->context : 0;
}

class HelpRequests : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteFile("cookies.dat", CookieFileText({{"One"}}));
        WriteSettings("CookieCount=1\r\nPWProtected=1\r\n");
    }

    void OpenChangePassword()
    {
        Then([this] {
            Setup = GetActiveWindow();
            ClickOn(GetDlgItem(Setup, IDC_SETUP_PASSWORD));
        });
    }

    static constexpr int IDC_SETUP_PASSWORD = 109;
    HWND Setup = 0;
};

TEST_F(HelpRequests, SetupHelpButtonOpensItsContextBesideTheProgramAndLeavesItOpen)
{
    // The setup dialog's help file lies beside the program; put it there for this test
    // binary, atomically, since other tests may do the same at once.
    const std::string beside = platform::ExecutableDirectory() + "/orbex.hlp";
    const std::string staged = beside + "." + std::to_string(getpid());
    std::ofstream(staged, std::ios::binary) << SourceFile("resources/help/orbex.hlp");
    std::filesystem::rename(staged, beside);

    Then([this] {
        Setup = GetActiveWindow();
        ClickOn(GetDlgItem(Setup, IDC_SETUP_HELP));
    });
    Then([this] {
        EXPECT_EQ(ShownHelpContext(), 2000u);
        // F1 is no help request in the setup dialog.
        DestroyWindow(FindWindow(platform::help::kHelpWindowClass, nullptr));
        SetActiveWindow(Setup);
        headless::PressKey(VK_F1);
    });
    Then([this] {
        EXPECT_EQ(ShownHelpContext(), 0u);
        EXPECT_EQ(GetActiveWindow(), Setup);
        // Each press is a request of its own, with the path built anew.
        SendMessage(Setup, WM_COMMAND, IDC_SETUP_HELP, 0);
    });
    Then([this] {
        EXPECT_EQ(ShownHelpContext(), 2000u);
        SetActiveWindow(Setup);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
    // The setup dialog does not close its help.
    EXPECT_EQ(ShownHelpContext(), 2000u);
}

struct F1Case {
    int focus;
    bool shift;
};

class PasswordF1 : public HelpRequests, public ::testing::WithParamInterface<F1Case> {};

TEST_P(PasswordF1, OpensThePasswordHelpLikeItsButton)
{
    WriteFile("control.hlp", SourceFile("resources/help/control.hlp"));
    OpenChangePassword();
    HWND dlg = 0;
    Then([&] {
        dlg = GetActiveWindow();
        SetDlgItemText(dlg, IDC_NEW_PASSWORD, "x");
        SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, GetParam().focus), TRUE);
    });
    Then([] { headless::PressKey(VK_F1, GetParam().shift); });
    Then([&] {
        EXPECT_EQ(ShownHelpContext(), 9000u);
        SetActiveWindow(dlg);
        headless::PressKey(VK_ESCAPE);
    });
    Then([] {
        // Cancel after a help request closes the help window.
        EXPECT_EQ(ShownHelpContext(), 0u);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
}

INSTANTIATE_TEST_SUITE_P(Focus, PasswordF1,
                         ::testing::Values(F1Case{IDC_NEW_PASSWORD, false}, F1Case{IDC_RETYPE_PASSWORD, false},
                                           F1Case{IDOK, false}, F1Case{IDC_PASSWORD_HELP, false},
                                           F1Case{IDC_NEW_PASSWORD, true}));

TEST_F(HelpRequests, PasswordHelpShownInAnEarlierOpeningIsClosedByALaterOne)
{
    WriteFile("control.hlp", SourceFile("resources/help/control.hlp"));
    OpenChangePassword();
    HWND dlg = 0;
    Then([&] {
        dlg = GetActiveWindow();
        SendMessage(dlg, WM_COMMAND, IDC_PASSWORD_HELP, 0);
    });
    Then([&] {
        EXPECT_EQ(ShownHelpContext(), 9000u);
        SetActiveWindow(dlg);
        headless::PressKey(VK_ESCAPE);
    });
    Then([this] {
        EXPECT_EQ(ShownHelpContext(), 0u);
        // Help opened from elsewhere, then a second opening without a help request of its own.
        WinHelp(Setup, "control.hlp", HELP_CONTEXT, 9000);
        SetActiveWindow(Setup);
        SendMessage(Setup, WM_COMMAND, IDC_SETUP_PASSWORD, 0);
    });
    Then([] {
        EXPECT_EQ(ShownHelpContext(), 9000u);
        SetActiveWindow(FindWindow(nullptr, "Change Password"));
        headless::PressKey(VK_ESCAPE);
    });
    Then([this] {
        EXPECT_EQ(ShownHelpContext(), 0u);
        SetActiveWindow(Setup);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
}

TEST_F(HelpRequests, PasswordHelpThatCannotStartSaysSo)
{
    OpenChangePassword();
    HWND dlg = 0;
    Then([&] {
        dlg = GetActiveWindow();
        ClickOn(GetDlgItem(dlg, IDC_PASSWORD_HELP));
    });
    Then([&] {
        HWND box = GetActiveWindow();
        EXPECT_NE(box, dlg);
        EXPECT_EQ(TextOf(box), "Quoravel");
        EXPECT_TRUE(ShowsText(box, "Not enough memory to start Help.\n\nQuit one or more applications to increase "
                                   "available memory, and then try again."));
        headless::PressKey(VK_RETURN);
    });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), dlg);
        headless::PressKey(VK_ESCAPE);
    });
    Then([] { headless::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(""), 1);
}

}  // namespace
