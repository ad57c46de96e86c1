/*
 * Types into edit boxes, presses keys and drags over them, then checks the text, the selection,
 * the notifications and the beeps. Count tallies one code in the host's record, which runs from
 * the last Forget or, where a test has none, from its start. Masking is judged by comparing a
 * box's pixels with those of ordinary boxes of the same size.
 */
#include "control_fixture.h"

namespace controls_test {
namespace {

constexpr int kEdit = 50;

class EditTest : public ControlTest {
protected:
    std::string Text(HWND e)
    {
        char buffer[256] = {};
        GetWindowText(e, buffer, sizeof buffer);
        return buffer;
    }
    // EM_GETSEL packs both ends into one value, the start in the low word and the end in the high
    // word. Equal ends mean a bare caret.
    std::pair<int, int> Selection(HWND e)
    {
        LRESULT sel = SendMessage(e, EM_GETSEL, 0, 0);
        return {LOWORD(sel), HIWORD(sel)};
    }
    int Count(int id, WORD code) const
    {
        int n = 0;
        for (WORD c : CodesFrom(id)) n += c == code;
        return n;
    }
};

TEST_F(EditTest, EverySetTextNotifiesUpdateThenChangeEvenForTheSameOrAnEmptyText)
{
    HWND e = Create("EDIT", "start", WS_BORDER, 10, 10, 120, 20, kEdit);
    EXPECT_TRUE(CodesFrom(kEdit).empty());   // the text it was made with is not a change
    // The repeated "abc" shows that setting equal text still notifies. Clearing the record on each
    // round gives every text a pair of its own.
    for (const char* text : {"abc", "abc", ""}) {
        Forget();
        SetDlgItemText(host_, kEdit, text);
        SCOPED_TRACE(text);
        EXPECT_EQ(CodesFrom(kEdit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
        EXPECT_EQ(Text(e), text);
    }
}

TEST_F(EditTest, LimitOfTwentyRefusesTheTwentyFirstCharacterWithABeepAndKeepsTheRealText)
{
    HWND e = Create("EDIT", "", WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 10, 10, 200, 20, kEdit);
    // Posted, not sent, so the limit waits in the queue until Focus runs pending work. It has to
    // be in force before the typing starts.
    PostMessage(e, EM_LIMITTEXT, 20, 0);
    Focus(e);
    int beeps = headless::BeepCount();
    headless::TypeText("abcdefghijklmnopqrstu");
    Run();
    // Of the 21 characters, the first 20 bring an EN_CHANGE each, and the last brings a beep and
    // EN_MAXTEXT instead. The text read back is the real one, not the mask.
    EXPECT_EQ(Text(e), "abcdefghijklmnopqrst");
    EXPECT_EQ(headless::BeepCount(), beeps + 1);
    EXPECT_EQ(Count(kEdit, EN_MAXTEXT), 1);
    EXPECT_EQ(Count(kEdit, EN_CHANGE), 20);
    EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(EditTest, PasswordBoxShowsAMaskForEveryCharacter)
{
    // The boxes differ only in place, id, text and masking, and none is given the focus, so a
    // caret or a selection cannot upset the comparison.
    HWND password = Create("EDIT", "abc", WS_BORDER | ES_PASSWORD, 10, 10, 80, 20, 1);
    HWND stars = Create("EDIT", "***", WS_BORDER, 10, 40, 80, 20, 2);
    HWND plain = Create("EDIT", "abc", WS_BORDER, 10, 70, 80, 20, 3);
    EXPECT_EQ(ClientPixels(password), ClientPixels(stars));
    EXPECT_NE(ClientPixels(password), ClientPixels(plain));
    // With no mask character the text shows as typed.
    SendMessage(password, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_EQ(ClientPixels(password), ClientPixels(plain));
    EXPECT_EQ(Text(password), "abc");
}

TEST_F(EditTest, BoxWithoutScrollingRefusesTextPastItsWidth)
{
    HWND fixed = Create("EDIT", "", WS_BORDER, 10, 10, 60, 20, kEdit);
    HWND scrolling = Create("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 40, 60, 20, kEdit + 1);
    // Thirty letters would fit in 60 pixels only if each were 2 pixels wide or less, so the fixed
    // box must refuse some.
    const std::string typed(30, 'W');
    Focus(fixed);
    int beeps = headless::BeepCount();
    headless::TypeText(typed);
    Run();
    std::string kept = Text(fixed);
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), typed.size());
    EXPECT_GE(Count(kEdit, EN_MAXTEXT), 1);
    EXPECT_GT(headless::BeepCount(), beeps);
    RECT client;
    GetClientRect(fixed, &client);
    HDC dc = GetDC(fixed);
    // The low word of the extent is the width. How many letters fit depends on the font, so the
    // test sets bounds and no exact count.
    EXPECT_LE(LOWORD(GetTextExtent(dc, kept.c_str(), static_cast<int>(kept.size()))), client.right);
    ReleaseDC(fixed, dc);

    Focus(scrolling);
    beeps = headless::BeepCount();
    headless::TypeText(typed);
    Run();
    EXPECT_EQ(Text(scrolling), typed);
    EXPECT_EQ(headless::BeepCount(), beeps);
    EXPECT_EQ(Count(kEdit + 1, EN_MAXTEXT), 0);
}

TEST_F(EditTest, ScrollingBoxKeepsTheCaretInView)
{
    HWND e = Create("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 60, 20, kEdit);
    Focus(e);
    headless::TypeText("the quick brown fox jumps over");
    Run();
    RECT client;
    GetClientRect(e, &client);
    // The end of the text is what shows, so a click at the right edge lands at the end.
    Click(e, client.right - 2, client.bottom / 2);
    EXPECT_EQ(Selection(e), std::make_pair(30, 30));
    headless::PressKey(VK_HOME);
    Run();
    Click(e, client.right - 2, client.bottom / 2);
    // Home brings the start of the text back into view, so the same click now lands in the first
    // half of the 30 characters.
    EXPECT_LT(Selection(e).first, 15);
}

// One scenario on a new box holding "hello": the keys are pressed first, then the typed text is
// entered. Either part may be empty.
struct KeyCase {
    const char* what;
    std::vector<std::pair<WORD, bool>> keys;   // virtual key, with Shift
    const char* typed;
    const char* text;
    int selStart, selEnd;
};

TEST_F(EditTest, KeysMoveTheCaretExtendTheSelectionAndEditTheText)
{
    // In the first case Home and two Shift+Rights select "he", and J replaces it: "Jllo" with the
    // caret at 1. In the sixth, two Shift+Lefts from the end select 3 to 5, and a plain Left goes
    // to 3, the start of the selection, not one further to 2.
    const KeyCase cases[] = {
        {"typing replaces the selection", {{VK_HOME, false}, {VK_RIGHT, true}, {VK_RIGHT, true}}, "J", "Jllo", 1, 1},
        {"focus selects all, typing replaces it", {}, "x", "x", 1, 1},
        {"backspace at the end", {{VK_END, false}, {VK_BACK, false}}, "", "hell", 4, 4},
        {"delete at the start", {{VK_HOME, false}, {VK_DELETE, false}}, "", "ello", 0, 0},
        {"shift+end then delete", {{VK_HOME, false}, {VK_RIGHT, false}, {VK_END, true}, {VK_DELETE, false}}, "", "h", 1, 1},
        {"left collapses a selection to its start", {{VK_END, false}, {VK_LEFT, true}, {VK_LEFT, true}, {VK_LEFT, false}},
         "", "hello", 3, 3},
        {"shift+home selects back to the start", {{VK_END, false}, {VK_LEFT, false}, {VK_HOME, true}}, "", "hello", 0, 4},
        {"backspace at the start does nothing", {{VK_HOME, false}, {VK_BACK, false}}, "", "hello", 0, 0},
    };
    for (const KeyCase& c : cases) {
        HWND e = Create("EDIT", "hello", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 150, 20, kEdit);
        // Focus selects the whole text, so every case that presses keys begins with Home or End to
        // get a bare caret.
        Focus(e);
        for (auto [key, shift] : c.keys) headless::PressKey(key, shift);
        headless::TypeText(c.typed);
        Run();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(e), c.text);
        EXPECT_EQ(Selection(e), std::make_pair(c.selStart, c.selEnd));
        DestroyWindow(e);
    }
}

TEST_F(EditTest, FocusSelectsTheWholeTextButAClickPlacesTheCaret)
{
    HWND a = Create("EDIT", "hello world", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 150, 20, kEdit);
    HWND b = Create("EDIT", "hello world", WS_BORDER | ES_AUTOHSCROLL, 10, 40, 150, 20, kEdit + 1);
    Focus(a);
    EXPECT_EQ(Selection(a), std::make_pair(0, 11));
    EXPECT_EQ(CodesFrom(kEdit), std::vector<WORD>{EN_SETFOCUS});
    // A caret strictly between 0 and 11 shows that the click decided, not the select-all that
    // focus alone brings.
    Click(b, 30, 10);
    EXPECT_EQ(GetFocus(), b);
    auto [start, end] = Selection(b);
    EXPECT_EQ(start, end);
    EXPECT_GT(start, 0);
    EXPECT_LT(start, 11);
    // The record was not cleared in between, so the first box's EN_SETFOCUS still stands before
    // its EN_KILLFOCUS.
    EXPECT_EQ(CodesFrom(kEdit), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
}

TEST_F(EditTest, DraggingSelectsFromWhereThePressWas)
{
    HWND e = Create("EDIT", "hello world", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 150, 20, kEdit);
    // The press at the left edge anchors the selection before the first character, and the moves
    // carry its other end past the last.
    Press(e, 1, 10);
    MoveTo(e, 60, 10);
    MoveTo(e, 148, 10);
    Release(e, 148, 10);
    EXPECT_EQ(Selection(e), std::make_pair(0, 11));
    EXPECT_NE(GetCapture(), e);
}

TEST_F(EditTest, ReplaceSelectionAndSetSelectionFollowTheLimitAndTheSixteenBitForm)
{
    HWND e = Create("EDIT", "abcdef", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 150, 20, kEdit);
    // Both ends travel in lParam, start low and end high; 2 to 4 covers "cd".
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(2, 4));
    EXPECT_EQ(Selection(e), std::make_pair(2, 4));
    SendMessage(e, EM_LIMITTEXT, 8, 0);
    // Taking out "cd" leaves 4 characters, so the limit of 8 has room for 4 more.
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("12345"));
    EXPECT_EQ(Text(e), "ab1234ef");   // four of the five fit in the limit
    EXPECT_EQ(Count(kEdit, EN_MAXTEXT), 1);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));   // to the end
    EXPECT_EQ(Selection(e), std::make_pair(0, 8));
}

}  // namespace
}  // namespace controls_test
