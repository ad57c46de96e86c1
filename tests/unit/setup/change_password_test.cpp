// The Change Password dialog, run from the setup dialog: its two starting states, how
// typing opens its fields, and what it stores or refuses.
#include "tests/support/program_run.h"

#include "host/winmain.h"
#include "setup/setup_dialog.h"
#include "password/change_password.h"
#include "password/password_scramble.h"

using namespace program_test;

namespace {

// Drives the Change Password dialog through the real setup dialog and compares the profile's
// Password entry with an expected scrambled value. A test first writes the settings, then queues
// steps with Then; these run one after another while Run has the program waiting for input. OpenIt
// comes first among the steps because it records the setup window that Dialog and CloseSetup
// compare against, and CloseSetup comes last so that Run can return. The result is read from the
// file after Run, with Scrambled giving the expected text.
std::string Scrambled(const std::string& password)
{
    // The zero fill supplies the terminator, since copy adds none. A password longer than
    // PASSWORD_LIMIT is cut to that length before it is scrambled in place.
    char text[PASSWORD_SIZE] = {0};
    password.copy(text, PASSWORD_LIMIT);
    ScramblePassword(text);
    return text;
}

struct Fields {
    bool old, fresh, ok;
    WORD defaultId;
};

// The old and fresh flags cover the labels as well as the edit fields, so a label that stays grey
// beside an open field fails too.
void ExpectFields(HWND dlg, Fields expected)
{
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, IDC_OLD_PASSWORD)) != 0, expected.old);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, IDC_OLD_LABEL)) != 0, expected.old);
    for (int id : {IDC_NEW_PASSWORD, IDC_NEW_LABEL, IDC_RETYPE_PASSWORD, IDC_RETYPE_LABEL})
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, id)) != 0, expected.fresh) << "control " << id;
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, IDOK)) != 0, expected.ok);
    // DM_GETDEFID returns the default button's id in the low word and a marker in the high word,
    // so the low word is taken before comparing.
    EXPECT_EQ(LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)), expected.defaultId);
}

class ChangePassword : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteFile("cookies.dat", CookieFileText({{"One"}}));
        // Starts without a Password entry. A test that needs one calls StorePassword again before
        // Run.
        StorePassword(nullptr);
    }

    // nullptr leaves out the whole ScreenSaver section, which is different from storing an empty
    // password. PWProtected=1 is needed in both cases: without protection the Set Password button
    // is disabled and OpenIt could not click it.
    void StorePassword(const char* password)
    {
        WriteSettings("CookieCount=1\r\nPWProtected=1\r\n",
                      password ? "[ScreenSaver]\r\nPassword=" + Scrambled(password) + "\r\n" : "");
    }

    // Opens the dialog from the setup dialog's button.
    void OpenIt()
    {
        Then([this] {
            // Taken inside the step, because the setup window does not exist yet when the test
            // body queues it.
            Setup = GetActiveWindow();
            ClickOn(GetDlgItem(Setup, IDC_SET_PASSWORD));
        });
    }

    HWND Dialog() const
    {
        HWND dlg = GetActiveWindow();
        EXPECT_NE(dlg, Setup);
        EXPECT_EQ(TextOf(dlg), "Change Password");
        return dlg;
    }

    // Tells a missing entry, "(none)", from one with nothing after the equals sign, "". Cancelling
    // and clearing a password differ in just this.
    std::string StoredValue() const
    {
        // rfind with position 0 is a prefix test, and 9 is the length of "Password=".
        for (const auto& entry : SectionEntries("ScreenSaver"))
            if (entry.rfind("Password=", 0) == 0) return entry.substr(9);
        return "(none)";
    }

    // After the dialog the focus is on the setup dialog's OK; Esc then ends setup.
    void CloseSetup()
    {
        Then([this] {
            EXPECT_EQ(GetActiveWindow(), Setup);
            EXPECT_EQ(GetFocus(), GetDlgItem(Setup, IDOK));
            headless::PressKey(VK_ESCAPE);
        });
    }

    // Zero until OpenIt's step has run.
    HWND Setup = 0;
};

// One typed character opens the New and Retype fields and Backspace shuts them again, so the state
// follows the Old field's present content. OK stays enabled throughout, and the wrong "x" is not
// reported while typing.
TEST_F(ChangePassword, WithAStoredPasswordTheNewFieldsOpenOnceTheOldIsTyped)
{
    StorePassword("old");
    OpenIt();
    Then([this] {
        HWND dlg = Dialog();
        ExpectFields(dlg, {true, false, true, IDOK});
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_OLD_PASSWORD));
        headless::TypeText("x");
    });
    Then([this] {
        ExpectFields(Dialog(), {true, true, true, IDOK});
        headless::PressKey(VK_BACK);
    });
    Then([this] {
        ExpectFields(Dialog(), {true, false, true, IDOK});
        headless::PressKey(VK_ESCAPE);
    });
    CloseSetup();
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(StoredValue(), Scrambled("old"));
}

// With no old password to replace, an empty new one would change nothing, so OK is disabled and
// Cancel becomes the default button until something is typed.
TEST_F(ChangePassword, WithoutAStoredPasswordAnEmptyOneCannotBeConfirmed)
{
    OpenIt();
    Then([this] {
        HWND dlg = Dialog();
        ExpectFields(dlg, {false, true, false, IDCANCEL});
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NEW_PASSWORD));
        headless::TypeText("x");
    });
    Then([this] {
        ExpectFields(Dialog(), {false, true, true, IDOK});
        headless::PressKey(VK_BACK);
    });
    Then([this] {
        ExpectFields(Dialog(), {false, true, false, IDCANCEL});
        // Enter goes to the default button, Cancel.
        headless::PressKey(VK_RETURN);
    });
    CloseSetup();
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(StoredValue(), "(none)");
}

// "Secret" and "SECRET" count as equal, and what is stored equals the scrambled form of "secret".
// No step moves the focus first, as the dialog starts in the New field here.
TEST_F(ChangePassword, NewPasswordTypedTwiceInAnyCaseIsStoredScrambled)
{
    OpenIt();
    Then([] { headless::TypeText("Secret"); });
    Then([] { headless::PressKey(VK_TAB); });
    Then([] { headless::TypeText("SECRET"); });
    Then([] { headless::PressKey(VK_RETURN); });
    CloseSetup();
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(StoredValue(), Scrambled("secret"));
}

TEST_F(ChangePassword, WrongOldPasswordIsRefusedAndEmptiesTheFields)
{
    StorePassword("old");
    OpenIt();
    Then([this] {
        HWND dlg = Dialog();
        // Setting the texts directly fills the three fields in one step, without Tab or regard to
        // which field has the focus.
        SetDlgItemText(dlg, IDC_OLD_PASSWORD, "bad");
        SetDlgItemText(dlg, IDC_NEW_PASSWORD, "new");
        SetDlgItemText(dlg, IDC_RETYPE_PASSWORD, "new");
        headless::PressKey(VK_RETURN);
    });
    Then([] {
        HWND box = GetActiveWindow();
        EXPECT_EQ(TextOf(box), "Change Password");
        EXPECT_TRUE(ShowsText(box, "The value for Old Password is not correct.\n\nCheck your screen-saver password, "
                                   "and then try again."));
        headless::PressKey(VK_RETURN);
    });
    Then([this] {
        HWND dlg = Dialog();
        for (int id : {IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_RETYPE_PASSWORD}) {
            // Starts as "x" so that a call that wrote nothing would not pass for an empty field.
            char text[32] = "x";
            GetDlgItemText(dlg, id, text, sizeof text);
            EXPECT_STREQ(text, "") << "control " << id;
        }
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_OLD_PASSWORD));
        ExpectFields(dlg, {true, false, true, IDOK});
        // The old password in other letter case is right.
        headless::TypeText("OLD");
    });
    Then([] { headless::PressKey(VK_TAB); });
    Then([] { headless::TypeText("new"); });
    Then([] { headless::PressKey(VK_TAB); });
    Then([] { headless::TypeText("New"); });
    Then([] { headless::PressKey(VK_RETURN); });
    CloseSetup();
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(StoredValue(), Scrambled("new"));
}

// The texts differ in the last letter alone. After the message the dialog stays open with the
// focus on New, and Esc then leaves the profile without a password.
TEST_F(ChangePassword, DifferentNewAndRetypeAreRefused)
{
    OpenIt();
    Then([this] {
        HWND dlg = Dialog();
        SetDlgItemText(dlg, IDC_NEW_PASSWORD, "abc");
        SetDlgItemText(dlg, IDC_RETYPE_PASSWORD, "abd");
        headless::PressKey(VK_RETURN);
    });
    Then([] {
        HWND box = GetActiveWindow();
        EXPECT_EQ(TextOf(box), "Change Password");
        EXPECT_TRUE(ShowsText(box, "The values for New Password and Retype New Password do not match.\n\nTry again."));
        headless::PressKey(VK_RETURN);
    });
    Then([this] {
        HWND dlg = Dialog();
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NEW_PASSWORD));
        // The emptied New field put the dialog back where an empty password cannot be confirmed.
        ExpectFields(dlg, {false, true, false, IDCANCEL});
        headless::PressKey(VK_ESCAPE);
    });
    CloseSetup();
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(StoredValue(), "(none)");
}

// Enter is pressed with New and Retype still empty. The entry stays in the file with an empty
// value, so "" is expected and not "(none)".
TEST_F(ChangePassword, RightOldPasswordWithEmptyNewOnesClearsThePassword)
{
    StorePassword("old");
    OpenIt();
    Then([] { headless::TypeText("old"); });
    Then([] { headless::PressKey(VK_RETURN); });
    CloseSetup();
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(StoredValue(), "");
}

// 25 letters are typed and 20 arrive. The buffer holds 32, so the cut comes from the field and not
// from GetDlgItemText, whose result leaves out the terminator.
TEST_F(ChangePassword, EachFieldTakesTwentyCharacters)
{
    OpenIt();
    Then([] { headless::TypeText("abcdefghijklmnopqrstuvwxy"); });
    Then([this] {
        char text[32] = {0};
        EXPECT_EQ(GetDlgItemText(Dialog(), IDC_NEW_PASSWORD, text, sizeof text), 20);
        headless::PressKey(VK_ESCAPE);
    });
    CloseSetup();
    EXPECT_EQ(Run(""), 1);
}

// Passwords whose stored form is in quotes, which a reader of the file would take off.
class QuotedPassword : public ChangePassword, public ::testing::WithParamInterface<const char*> {};

// Opens the dialog twice in one run. The first time the text goes to New, as nothing is stored;
// the second time the focus is on Old, so the same text must match what was just written. Losing
// the quotes on the way would make it a wrong password.
TEST_P(QuotedPassword, SetHereIsTakenAsTheOldPasswordNextTime)
{
    const std::string stored = Scrambled(GetParam());
    // Guards the premise: if the scrambled text did not begin and end with the same character, the
    // case would prove nothing about quotes.
    ASSERT_EQ(stored.front(), stored.back()) << stored;
    OpenIt();
    Then([=] { headless::TypeText(GetParam()); });
    Then([] { headless::PressKey(VK_TAB); });
    Then([=] { headless::TypeText(GetParam()); });
    Then([] { headless::PressKey(VK_RETURN); });
    OpenIt();
    Then([=] { headless::TypeText(GetParam()); });
    Then([] { headless::PressKey(VK_TAB); });
    Then([] { headless::TypeText("other"); });
    Then([] { headless::PressKey(VK_TAB); });
    Then([] { headless::TypeText("other"); });
    Then([] { headless::PressKey(VK_RETURN); });
    CloseSetup();
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(StoredValue(), Scrambled("other"));
}

// "llr" is stored as "n" in double quotes, "llw" as 'k' in single quotes.
INSTANTIATE_TEST_SUITE_P(Quotes, QuotedPassword, ::testing::Values("llr", "llw"));

}  // namespace
