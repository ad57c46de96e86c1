// The dialog manager's keys: Tab, arrows, mnemonics, Enter for the default button, Esc
// and the system menu's Close for Cancel, WM_NEXTDLGCTL, and the message-filter hook that
// sees every message first.
#include "tests/unit/dialog/dialog_fixture.h"

#include <utility>

namespace dialog_test {
namespace {

// The low four bits hold the button type; the mask removes flags such as WS_TABSTOP, so the result
// can be compared directly with BS_PUSHBUTTON or BS_DEFPUSHBUTTON.
DWORD ButtonStyle(HWND button) { return static_cast<DWORD>(GetWindowLong(button, GWL_STYLE)) & 0x0F; }

// Goes through the dialog manager instead of calling SetFocus, so the default button and the
// selection of an edit box follow the focus. TRUE says that wParam is a window. Call it only from
// a step, while the dialog exists.
void FocusControl(HWND hDlg, int id) { SendMessage(hDlg, WM_NEXTDLGCTL, GetDlgItem(hDlg, id), TRUE); }

// The key and the reading of the focus are separate steps, which gives the modal loop a turn to
// handle the key in between. The other keyboard tests follow the same pattern.
TEST_F(DialogTest, TabAndShiftTabVisitEnabledVisibleTabStopsInTemplateOrder)
{
    struct Press {
        bool shift;
        int focus;
    };
    // From the edit box: the disabled, the hidden and the button without a tab stop are
    // passed over, and the order wraps past the label at the start.
    const Press presses[] = {{false, CheckBox}, {false, IDOK},      {false, IDCANCEL}, {false, HelpButton},
                             {false, CountEdit}, {false, NameEdit}, {true, CountEdit},  {true, HelpButton}};
    std::vector<int> seen;
    for (const Press& p : presses) {
        // The press is captured by value because the step plays later, inside Run.
        Then([p] { headless::PressKey(VK_TAB, p.shift); });
        Then([&] { seen.push_back(FocusId()); });
    }
    ThenEnd();
    Run(FormDialog);
    std::vector<int> expected;
    for (const Press& p : presses) expected.push_back(p.focus);
    EXPECT_EQ(seen, expected);
    // Moving the focus onto a button must not press it.
    EXPECT_TRUE(Seen.commands.empty());
}

// WS_GROUP on OK opens the group and WS_GROUP on the count box closes it, leaving OK, Cancel and
// Help. Right and Down go forward, Left and Up back: Right from Help wraps to OK, and Left from OK
// wraps to Help.
TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndWrapInsideIt)
{
    const std::pair<WORD, int> presses[] = {
        {VK_RIGHT, IDCANCEL}, {VK_DOWN, HelpButton}, {VK_RIGHT, IDOK}, {VK_LEFT, HelpButton}, {VK_UP, IDCANCEL}};
    std::vector<int> seen;
    // The dialog opens with the focus in the name box, which is outside this group.
    Then([] { FocusControl(CurrentDialog, IDOK); });
    for (const auto& p : presses) {
        Then([key = p.first] { headless::PressKey(key); });
        Then([&] { seen.push_back(FocusId()); });
    }
    ThenEnd();
    Run(FormDialog);
    std::vector<int> expected;
    for (const auto& p : presses) expected.push_back(p.second);
    EXPECT_EQ(seen, expected);
}

// Moving the default must change three things together: the id the dialog reports, the styles of
// both buttons, and the command that Enter sends.
TEST_F(DialogTest, EnterFollowsTheDefaultButtonThatDmSetDefIdMoves)
{
    LRESULT defId = 0;
    DWORD okStyle = 0, cancelStyle = 0;
    Then([] { headless::PressKey(VK_RETURN); });   // in the edit box: the template's default
    Then([&] {
        // SendMessage returns only when the message has been handled, so the id and the styles can
        // be read in the same step.
        SendMessage(CurrentDialog, DM_SETDEFID, IDCANCEL, 0);
        defId = SendMessage(CurrentDialog, DM_GETDEFID, 0, 0);
        okStyle = ButtonStyle(Item(IDOK));
        cancelStyle = ButtonStyle(Item(IDCANCEL));
        headless::PressKey(VK_RETURN);
    });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(Seen.commands, (std::vector<WORD>{IDOK, IDCANCEL}));
    // The low word is the id of the default button; DC_HASDEFID in the high word says that there
    // is one.
    EXPECT_EQ(defId, MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_EQ(okStyle, static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_EQ(cancelStyle, static_cast<DWORD>(BS_DEFPUSHBUTTON));
}

// The focus lends the default role to Help and takes the style from OK. When the focus moves on to
// an edit box, OK gets it back without a DM_SETDEFID, so the two Enter keys send Help and then OK.
TEST_F(DialogTest, AFocusedPushButtonIsTheDefaultWhileItHasTheFocus)
{
    DWORD helpWhileFocused = 0, okWhileHelpFocused = 0, okAfter = 0, helpAfter = 0;
    Then([] { FocusControl(CurrentDialog, HelpButton); });
    Then([&] {
        helpWhileFocused = ButtonStyle(Item(HelpButton));
        okWhileHelpFocused = ButtonStyle(Item(IDOK));
        headless::PressKey(VK_RETURN);
    });
    Then([] { FocusControl(CurrentDialog, NameEdit); });
    Then([&] {
        helpAfter = ButtonStyle(Item(HelpButton));
        okAfter = ButtonStyle(Item(IDOK));
        headless::PressKey(VK_RETURN);
    });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(Seen.commands, (std::vector<WORD>{HelpButton, IDOK}));
    EXPECT_EQ(helpWhileFocused, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(okWhileHelpFocused, static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_EQ(helpAfter, static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_EQ(okAfter, static_cast<DWORD>(BS_DEFPUSHBUTTON));
}

// The dialog has no control with the id IDOK or IDCANCEL, so both commands come from the dialog
// manager's fallback and not from a button.
TEST_F(DialogTest, WithoutADefaultButtonEnterSendsIdOkAndEscIdCancel)
{
    Then([] { headless::PressKey(VK_RETURN); });   // the focus is on a push button: it wins
    Then([] { FocusControl(CurrentDialog, NameEdit); });
    Then([] { headless::PressKey(VK_RETURN); });
    Then([] { headless::PressKey(VK_ESCAPE); });
    ThenEnd();
    Run(PlainDialog);
    EXPECT_EQ(Seen.commands, (std::vector<WORD>{HelpButton, IDOK, IDCANCEL}));
}

// The refused Enter must be neither passed to the procedure nor sent to another button; the single
// beep is the only sign of it.
TEST_F(DialogTest, EnterOnADisabledDefaultButtonOnlyBeeps)
{
    int beeps = 0;
    Then([] {
        EnableWindow(GetDlgItem(CurrentDialog, IDOK), FALSE);
        headless::PressKey(VK_RETURN);
    });
    Then([&] { beeps = headless::BeepCount(); });
    ThenEnd();
    // The beep count is compared with its value before the run, so beeps of earlier tests do not
    // matter. The steps above are only queued so far and have not played yet.
    const int before = headless::BeepCount();
    Run(FormDialog);
    EXPECT_TRUE(Seen.commands.empty());
    EXPECT_EQ(beeps, before + 1);
}

// Every case opens its own dialog, so the check mark and the edit text start afresh. Whether a
// plain letter works as a mnemonic depends on the focused control: an edit box takes it as text, a
// button leaves it to the dialog manager.
TEST_F(DialogTest, MnemonicsMoveTheFocusAndPressButtons)
{
    struct Case {
        int startFocus;
        char letter;
        bool alt;
        int focusAfter;
        UINT checked;
        std::vector<WORD> commands;
        std::string editText;
    };
    // The letter n belongs to both the label and the hidden button; the focus must land in the
    // name box after the label. The disabled button's letter leaves focus and commands unchanged.
    const Case cases[] = {
        {NameEdit, 'c', true, CheckBox, 1, {CheckBox}, ""},  // Alt+letter from an edit box
        {NameEdit, 'c', false, NameEdit, 0, {}, "c"},        // the letter alone is the edit box's
        {IDOK, 'c', false, CheckBox, 1, {CheckBox}, ""},     // ... but a button does not want it
        {IDOK, 'n', true, NameEdit, 0, {}, ""},              // a label hands over to the next tab stop
        {NameEdit, 'h', true, HelpButton, 0, {HelpButton}, ""},
        {NameEdit, 't', true, NoTabButton, 0, {NoTabButton}, ""},   // no tab stop is needed
        {NameEdit, 'd', true, NameEdit, 0, {}, ""},          // a disabled control has none
        {IDOK, 'q', false, IDOK, 0, {}, ""},                 // no such mnemonic
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so the commands of the previous case must be cleared
        // here.
        Seen = Record{};
        int focus = 0;
        UINT checked = 0;
        std::string text;
        Then([&] { FocusControl(CurrentDialog, c.startFocus); });
        Then([&] {
            // The key code of a letter is its upper-case character, hence toupper; TypeText sends
            // the character as it stands.
            if (c.alt) headless::PressKey(static_cast<uint16_t>(toupper(c.letter)), false, false, true);
            else headless::TypeText(std::string(1, c.letter));
        });
        Then([&] {
            focus = FocusId();
            checked = IsDlgButtonChecked(CurrentDialog, CheckBox);
            text = TextOf(Item(NameEdit));
        });
        ThenEnd();
        Run(FormDialog);
        const std::string what = std::string(c.alt ? "Alt+" : "") + c.letter + " from " + std::to_string(c.startFocus);
        EXPECT_EQ(focus, c.focusAfter) << what;
        EXPECT_EQ(checked, c.checked) << what;
        EXPECT_EQ(Seen.commands, c.commands) << what;
        EXPECT_EQ(text, c.editText) << what;
    }
}

// Four routes lead to the same command: Esc, Alt+F4, a sent SC_CLOSE, and Close picked from the
// menu. The procedure only records commands here, so the dialog stays open for the next route.
TEST_F(DialogTest, EscAndTheSystemMenusCloseSendIdCancel)
{
    Then([] { headless::PressKey(VK_ESCAPE); });
    Then([] { headless::PressKey(VK_F4, false, false, true); });
    Then([] { SendMessage(CurrentDialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
    Then([] { headless::PressKey(VK_SPACE, false, false, true); });   // the system menu
    Then([] { headless::TypeText("c"); });                             // its Close
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(Seen.commands, (std::vector<WORD>{IDCANCEL, IDCANCEL, IDCANCEL, IDCANCEL}));
}

TEST_F(DialogTest, AGreyedCloseIsInertFromTheMenuAndFromAltF4)
{
    // FALSE asks for the dialog's own copy of the system menu, so the greying affects this window;
    // TRUE would reset the menu.
    Then([] { EnableMenuItem(GetSystemMenu(CurrentDialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED); });
    Then([] { headless::PressKey(VK_F4, false, false, true); });
    Then([] { headless::PressKey(VK_SPACE, false, false, true); });
    Then([] { headless::TypeText("c"); });   // selects the grey Close, chooses nothing
    Then([] { headless::PressKey(VK_RETURN); });
    Then([] { headless::PressKey(VK_ESCAPE); });   // closes the menu
    Then([] { headless::PressKey(VK_ESCAPE); });   // now the dialog's own Esc
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(Seen.commands, (std::vector<WORD>{IDCANCEL})) << "only the last Esc reached the dialog";
}

// With lParam FALSE, wParam picks the direction: 0 goes to the next tab stop, nonzero to the
// previous one. From Help that gives the count box, then Help again, then Cancel.
TEST_F(DialogTest, NextDlgCtlTakesAWindowOrTheNextOrPreviousTabStop)
{
    std::vector<int> seen;
    Then([] { SendMessage(CurrentDialog, WM_NEXTDLGCTL, GetDlgItem(CurrentDialog, HelpButton), TRUE); });
    Then([&] { seen.push_back(FocusId()); });
    Then([] { SendMessage(CurrentDialog, WM_NEXTDLGCTL, 0, FALSE); });
    Then([&] { seen.push_back(FocusId()); });
    Then([] { SendMessage(CurrentDialog, WM_NEXTDLGCTL, 1, FALSE); });
    Then([&] { seen.push_back(FocusId()); });
    Then([] { SendMessage(CurrentDialog, WM_NEXTDLGCTL, 1, FALSE); });
    Then([&] { seen.push_back(FocusId()); });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(seen, (std::vector<int>{HelpButton, CountEdit, HelpButton, IDCANCEL}));
}

TEST_F(DialogTest, AnEditBoxTakingTheFocusFromTheDialogManagerHasItsTextSelected)
{
    LRESULT selection = 0;
    Then([] {
        SetDlgItemText(CurrentDialog, CountEdit, "1234");
        FocusControl(CurrentDialog, CountEdit);
    });
    Then([&] { selection = SendDlgItemMessage(CurrentDialog, CountEdit, EM_GETSEL, 0, 0); });
    ThenEnd();
    Run(FormDialog);
    // EM_GETSEL packs the start of the selection in the low word and its end in the high word; 0
    // and 4 cover all of "1234".
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 4);
}

// The hook of the program's modal loops: it sees each message first, and a message it
// answers never reaches the dialog.
struct HookCall {
    // The fields are copied because the message is examined only after the dialog has ended.
    int code;
    HWND hwnd;
    UINT message;
    WPARAM wParam;
};
// Nothing empties this list, so another test that installs the hook has to clear it first.
std::vector<HookCall> HookCalls;
// Holds what SetWindowsHook returned; the hook needs it to pass calls along the chain.
HOOKPROC NextHook = nullptr;

// A nonzero result means the message is dealt with, and the modal loop drops it. Only the Esc key
// press in a dialog gets that answer; everything else goes on to the next hook. The call is
// recorded first, so dropped messages are in the list too.
LRESULT FILTERHOOK(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    HookCalls.push_back({code, msg->hwnd, msg->message, msg->wParam});
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return 1;
    return DefHookProc(code, wParam, lParam, &NextHook);
}

TEST_F(DialogTest, TheMessageFilterHookSeesTheDialogsMessagesAndDropsWhatItAnswers)
{
    // Installed before Run so that the hook is active from the dialog's first message.
    NextHook = SetWindowsHook(WH_MSGFILTER, FILTERHOOK);
    HWND edit = 0;
    Then([&] {
        // The handle has to be fetched while the dialog is open, for the comparison after it has
        // gone.
        edit = Item(NameEdit);
        headless::PressKey(VK_ESCAPE);
    });
    Then([] { headless::PressKey(VK_RETURN); });
    ThenEnd();
    Run(FormDialog);
    // Removed before the checks, so the hook does not remain for later tests whatever the checks
    // find.
    UnhookWindowsHook(WH_MSGFILTER, FILTERHOOK);

    EXPECT_EQ(Seen.commands, (std::vector<WORD>{IDOK})) << "Esc was dropped, Enter was not";
    bool sawEscape = false, allDialogCode = true;
    for (const HookCall& call : HookCalls) {
        allDialogCode = allDialogCode && call.code == MSGF_DIALOGBOX;
        // Compares the target as well: the key must arrive at the edit box and not at the dialog
        // window. If there were several such messages, the last would decide.
        if (call.message == WM_KEYDOWN && call.wParam == VK_ESCAPE) sawEscape = call.hwnd == edit;
    }
    EXPECT_TRUE(sawEscape) << "the hook sees the key at the focused control";
    EXPECT_TRUE(allDialogCode);
}

}  // namespace
}  // namespace dialog_test
