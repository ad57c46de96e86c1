// Reaching controls by id: numbers read from and written to edit boxes, texts, check
// marks, and what a missing id gives.
#include "tests/unit/dialog/dialog_fixture.h"

namespace dialog_test {
namespace {

// Blanks around the digits are accepted, but any other extra character makes the whole text fail.
// Values are 16 bits wide: unsigned goes up to 65535, signed from -32768 to 32767, and a negative
// number comes back wrapped, -5 as 65536 - 5 = 65531. A failure also gives 0, so only the flag
// tells "" from "0".
TEST_F(DialogTest, GetDlgItemIntReadsWholeDecimalNumbersOnly)
{
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    const Case cases[] = {
        {"42", FALSE, 42, TRUE},        {"  7  ", FALSE, 7, TRUE},     {"0", FALSE, 0, TRUE},
        {"", FALSE, 0, FALSE},          {"   ", FALSE, 0, FALSE},      {"12a", FALSE, 0, FALSE},
        {"1 2", FALSE, 0, FALSE},       {"+3", FALSE, 0, FALSE},       {"-5", FALSE, 0, FALSE},
        {"65535", FALSE, 65535, TRUE},  {"65536", FALSE, 0, FALSE},    {"99999999999", FALSE, 0, FALSE},
        {"-5", TRUE, 65531, TRUE},      {"-32768", TRUE, 32768, TRUE}, {"32767", TRUE, 32767, TRUE},
        {"32768", TRUE, 0, FALSE},      {"-32769", TRUE, 0, FALSE},    {"-", TRUE, 0, FALSE},
    };
    // Results are gathered while the dialog runs and compared after Run, because the controls
    // exist only until the dialog ends.
    std::vector<std::pair<UINT, BOOL>> seen;
    Then([&] {
        for (const Case& c : cases) {
            SetDlgItemText(CurrentDialog, CountEdit, c.text);
            // Starts at 2, which is neither TRUE nor FALSE, so a call that leaves the flag
            // unwritten is noticed.
            BOOL translated = 2;
            const UINT value = GetDlgItemInt(CurrentDialog, CountEdit, &translated, c.isSigned);
            seen.push_back({value, translated});
        }
    });
    // Needed in every script: if the dialog waits again with no step left, the fixture reports a
    // failure.
    ThenEnd();
    Run(FormDialog);
    // Stops here if the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, cases[i].value) << '"' << cases[i].text << '"';
        EXPECT_EQ(seen[i].second, cases[i].translated) << '"' << cases[i].text << '"';
    }
}

// The same 16 bits are written twice: signed they read -12, unsigned 65536 - 12 = 65524. The last
// read passes no flag pointer, which is allowed when the caller does not ask about failure.
TEST_F(DialogTest, SetDlgItemIntWritesSignedOrUnsignedText)
{
    std::string negative, unsignedText, roundTrip;
    Then([&] {
        SetDlgItemInt(CurrentDialog, CountEdit, static_cast<UINT>(-12), TRUE);
        negative = TextOf(Item(CountEdit));
        SetDlgItemInt(CurrentDialog, CountEdit, static_cast<UINT>(-12), FALSE);
        unsignedText = TextOf(Item(CountEdit));
        SetDlgItemInt(CurrentDialog, CountEdit, 30, FALSE);
        roundTrip = std::to_string(GetDlgItemInt(CurrentDialog, CountEdit, nullptr, FALSE));
    });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(negative, "-12");
    EXPECT_EQ(unsignedText, "65524");
    EXPECT_EQ(roundTrip, "30");
}

// No test dialog has a control with id 999. The start values of the variables differ from the
// expected results, so a step that never ran, or an output left unwritten, cannot pass.
TEST_F(DialogTest, ItemHelpersReachControlsByIdAndGiveNothingForAMissingOne)
{
    std::string text;
    // Filled with x so that the empty string expected later proves the call wrote a terminating
    // zero even without a control.
    char missingText[8] = "xxxxxxx";
    int copied = -1;
    UINT checkedAfterSet = 0, missingChecked = 7;
    HWND missing = 1;
    LRESULT missingResult = 1;
    int id = 0;
    Then([&] {
        SetDlgItemText(CurrentDialog, NameEdit, "hello");
        // Room for three characters and the zero, so "hello" has to be cut.
        char buffer[4];
        copied = GetDlgItemText(CurrentDialog, NameEdit, buffer, sizeof buffer);
        text = buffer;
        GetDlgItemText(CurrentDialog, 999, missingText, sizeof missingText);
        CheckDlgButton(CurrentDialog, CheckBox, BST_CHECKED);
        checkedAfterSet = IsDlgButtonChecked(CurrentDialog, CheckBox);
        missingChecked = IsDlgButtonChecked(CurrentDialog, 999);
        missing = GetDlgItem(CurrentDialog, 999);
        missingResult = SendDlgItemMessage(CurrentDialog, 999, WM_GETTEXTLENGTH, 0, 0);
        id = GetDlgCtrlID(Item(HelpButton));
    });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(text, "hel") << "cut to the buffer with its terminating zero";
    EXPECT_EQ(copied, 3);
    EXPECT_STREQ(missingText, "");
    EXPECT_EQ(checkedAfterSet, 1u);
    EXPECT_EQ(missingChecked, 0u);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(missingResult, 0);
    EXPECT_EQ(id, HelpButton);
}

}  // namespace
}  // namespace dialog_test
