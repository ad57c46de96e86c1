// Waking a protected saver: the prompt, the right password in any letter case, Cancel,
// the wrong-password box, and the mouse origin after a refusal.
#include "tests/support/program_run.h"

#include "host/winmain.h"
#include "password/password_prompt.h"
#include "password/password_scramble.h"
#include "platform/include/platform_testing.h"

using namespace program_test;

namespace {

std::string Scrambled(const std::string& password)
{
    char text[PASSWORD_SIZE] = {0};
    password.copy(text, PASSWORD_LIMIT);
    ScramblePassword(text);
    return text;
}

class PasswordPrompt : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteFile("cookies.dat", CookieFileText({{"Hello there"}}));
        WriteSettings("PWProtected=1\r\n", "[ScreenSaver]\r\nPassword=" + Scrambled("secret") + "\r\n");
        SetCursorPos(100, 100);
    }

    // The prompt that a wake-up opened is the active window.
    static HWND Prompt()
    {
        HWND prompt = GetActiveWindow();
        EXPECT_NE(prompt, SaverWindow);
        EXPECT_EQ(TextOf(prompt), "Quoravel");
        return prompt;
    }

    // Types the password into the prompt and ends the saver with it.
    void EndWith(const std::string& password)
    {
        Then([] { headless::PressKey('A'); });
        Then([=] {
            Prompt();
            headless::TypeText(password);
        });
        Then([] { headless::PressKey(VK_RETURN); });
    }

    void ExpectSaverAloneAfterATick()
    {
        Ticks(1);
        Then([] {
            EXPECT_TRUE(IsWindow(SaverWindow));
            EXPECT_EQ(GetActiveWindow(), SaverWindow);
        });
    }
};

TEST_F(PasswordPrompt, RightPasswordInOtherLetterCaseEndsTheSaver)
{
    Then([] { headless::PressKey('A'); });
    Then([] {
        HWND prompt = Prompt();
        EXPECT_TRUE(ShowsText(prompt, "The screen saver you are using is password protected.  You must type in the "
                                      "screen saver password to turn off the screen saver."));
        // Centred on the screen, whatever the template says.
        POINT centre = CentreOf(prompt);
        EXPECT_NEAR(centre.x, ScreenWidth / 2, 1);
        EXPECT_NEAR(centre.y, ScreenHeight / 2, 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(prompt, IDC_PROMPT_PASSWORD));
        headless::TypeText("SeCrEt");
    });
    Then([] { headless::PressKey(VK_RETURN); });
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(PasswordPrompt, CancelKeepsTheSaverRunning)
{
    Then([] { headless::PressKey('A'); });
    Then([] {
        Prompt();
        headless::PressKey(VK_ESCAPE);
    });
    ExpectSaverAloneAfterATick();
    EndWith("secret");
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(PasswordPrompt, WrongPasswordShowsItsBoxAndKeepsTheSaver)
{
    HWND prompt = 0;
    Then([] { headless::PressKey('A'); });
    Then([&] {
        prompt = Prompt();
        headless::TypeText("guess");
    });
    Then([] { headless::PressKey(VK_RETURN); });
    Then([&] {
        HWND box = GetActiveWindow();
        EXPECT_NE(box, prompt);
        EXPECT_EQ(TextOf(box), "Quoravel");
        EXPECT_TRUE(ShowsText(box, "Incorrect password;    \n    \nCheck your screen saver password and try again."));
        EXPECT_EQ((HICON)SendDlgItemMessage(box, IDC_BOX_ICON, STM_GETICON, 0, 0), LoadIcon(0, IDI_HAND));
        headless::PressKey(VK_RETURN);
    });
    ExpectSaverAloneAfterATick();
    // The next wake-up opens a fresh prompt with an empty box.
    Then([] { headless::PressKey('B'); });
    Then([] {
        char typed[32] = "x";
        GetDlgItemText(Prompt(), IDC_PROMPT_PASSWORD, typed, sizeof typed);
        EXPECT_STREQ(typed, "");
        headless::TypeText("secret");
    });
    Then([] { headless::PressKey(VK_RETURN); });
    EXPECT_EQ(Run("/s"), 0);
}

// The wrong-password box swallows the task list, the hot key and the window switches, and
// keeps the activation until it is dismissed; its Close dismisses it like OK.
TEST_F(PasswordPrompt, WrongPasswordBoxHoldsOnUntilDismissedAndCloseDismissesIt)
{
    HWND box = 0;
    Then([] { headless::PressKey('A'); });
    Then([] { headless::TypeText("guess"); });
    Then([] { headless::PressKey(VK_RETURN); });
    Then([&] {
        box = GetActiveWindow();
        struct CommandCase {
            WPARAM command;
            bool swallowed;
        };
        const CommandCase commands[] = {{SC_NEXTWINDOW, true}, {SC_PREVWINDOW, true}, {SC_TASKLIST, true},
                                        {SC_HOTKEY, true},     {SC_CLOSE, false},     {SC_MOVE, false}};
        for (const CommandCase& c : commands)
            EXPECT_EQ(DLGINVALIDPASSWORD(box, WM_SYSCOMMAND, c.command, 0) != 0, c.swallowed) << std::hex << c.command;
        EXPECT_EQ(DLGINVALIDPASSWORD(box, WM_NCACTIVATE, FALSE, 0), 1);
        EXPECT_EQ(DLGINVALIDPASSWORD(box, WM_NCACTIVATE, TRUE, 0), 0);
        SetActiveWindow(SaverWindow);
        EXPECT_EQ(GetActiveWindow(), box) << "the box refuses to be deactivated";
        SendMessage(box, WM_SYSCOMMAND, SC_TASKLIST, 0);
        EXPECT_TRUE(IsWindowVisible(box));
        SendMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    Then([&] {
        EXPECT_FALSE(IsWindow(box));
        EXPECT_EQ(DLGINVALIDPASSWORD(box, WM_NCACTIVATE, FALSE, 0), 0) << "once dismissed it lets go";
    });
    ExpectSaverAloneAfterATick();
    EndWith("secret");
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(PasswordPrompt, HoldsTwentyCharactersAndRefusesToBeClosedOrLeft)
{
    HWND prompt = 0;
    Then([] { headless::PressKey('A'); });
    Then([&] {
        prompt = Prompt();
        headless::TypeText("abcdefghijklmnopqrstuvwxy");
    });
    Then([&] {
        char typed[32] = {0};
        EXPECT_EQ(GetDlgItemText(prompt, IDC_PROMPT_PASSWORD, typed, sizeof typed), 20);
        EXPECT_TRUE(GetMenuState(GetSystemMenu(prompt, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
        for (WPARAM command : {SC_CLOSE, SC_TASKLIST, SC_HOTKEY, SC_NEXTWINDOW, SC_PREVWINDOW})
            SendMessage(prompt, WM_SYSCOMMAND, command, 0);
        // Input that reaches the saver while the prompt is up opens no second prompt.
        EXPECT_EQ(SendMessage(SaverWindow, WM_KEYDOWN, 'B', 0), 0);
        EXPECT_EQ(SendMessage(SaverWindow, WM_LBUTTONDOWN, 0, 0), 0);
    });
    // The keys of those commands, typed: Ctrl+Esc is no Esc to the dialog.
    Then([] {
        headless::PressKey(VK_ESCAPE, false, true);
        headless::PressKey(VK_F4, false, false, true);
        headless::PressKey(VK_TAB, false, false, true);
    });
    Then([&] {
        EXPECT_TRUE(IsWindow(prompt));
        EXPECT_EQ(GetActiveWindow(), prompt);
        headless::PressKey(VK_ESCAPE);
    });
    ExpectSaverAloneAfterATick();
    EndWith("secret");
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(PasswordPrompt, RefusalAfterAMouseMoveTakesANewOriginAfterAKeyKeepsTheOld)
{
    Then([] { headless::MovePointer(100, 100); });
    Then([] { headless::PressKey('A'); });
    Then([] {
        Prompt();
        headless::PressKey(VK_ESCAPE);
    });
    ExpectSaverAloneAfterATick();
    // Measured against the origin from before the key: it prompts again.
    Then([] { headless::MovePointer(104, 100); });
    Then([] {
        Prompt();
        headless::PressKey(VK_ESCAPE);
    });
    ExpectSaverAloneAfterATick();
    // That refusal followed a mouse move, so this move only records a new origin.
    Then([] { headless::MovePointer(105, 100); });
    ExpectSaverAloneAfterATick();
    EndWith("secret");
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(PasswordPrompt, F1InThePromptAndItsWrongPasswordBoxDoesNothing)
{
    HWND prompt = 0;
    Then([] { headless::PressKey('A'); });
    Then([&] {
        prompt = Prompt();
        headless::PressKey(VK_F1);
    });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), prompt);
        headless::TypeText("guess");
    });
    Then([] { headless::PressKey(VK_RETURN); });
    HWND box = 0;
    Then([&] {
        box = GetActiveWindow();
        headless::PressKey(VK_F1);
    });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), box);
        EXPECT_TRUE(IsWindow(prompt));
        headless::PressKey(VK_RETURN);
    });
    ExpectSaverAloneAfterATick();
    EndWith("secret");
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(PasswordPrompt, PromptThatCannotBeMadeKeepsTheSaver)
{
    Then([] {
        platform_testing::FailNextProcInstances(1);
        headless::PressKey('A');
    });
    ExpectSaverAloneAfterATick();
    EndWith("secret");
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(platform_testing::LiveProcInstances(), 0u);
}

TEST_F(PasswordPrompt, WithoutProtectionAKeyEndsTheSaverAtOnce)
{
    WriteSettings("PWProtected=0\r\n", "[ScreenSaver]\r\nPassword=" + Scrambled("secret") + "\r\n");
    Then([] { headless::PressKey('A'); });
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(PasswordPrompt, ProtectionIsReadFromTheSaversOwnSection)
{
    WriteSettings("", "[ScreenSaver]\r\nPWProtected=1\r\nPassword=" + Scrambled("secret") + "\r\n");
    Then([] { headless::PressKey('A'); });
    EXPECT_EQ(Run("/s"), 0);
}

TEST_F(PasswordPrompt, WithoutAStoredPasswordOnlyAnEmptyOneEnds)
{
    WriteSettings("PWProtected=1\r\n");
    Then([] { headless::PressKey('A'); });
    Then([] {
        Prompt();
        headless::TypeText("secret");
    });
    Then([] { headless::PressKey(VK_RETURN); });
    // The wrong-password box.
    Then([] { headless::PressKey(VK_RETURN); });
    ExpectSaverAloneAfterATick();
    EndWith("");
    EXPECT_EQ(Run("/s"), 0);
}

// Passwords whose stored form is in quotes, which a reader of the file would take off.
class QuotedPassword : public PasswordPrompt, public ::testing::WithParamInterface<const char*> {};

TEST_P(QuotedPassword, EndsTheSaver)
{
    const std::string stored = Scrambled(GetParam());
    ASSERT_EQ(stored.front(), stored.back()) << stored;
    // Stored as the Change Password dialog stores it.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", stored.c_str(), "control.ini"));
    EndWith(GetParam());
    EXPECT_EQ(Run("/s"), 0);
}

// "llr" is stored as "n" in double quotes, "llw" as 'k' in single quotes.
INSTANTIATE_TEST_SUITE_P(Quotes, QuotedPassword, ::testing::Values("llr", "llw"));

}  // namespace
