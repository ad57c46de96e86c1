/*
 * Drives combo boxes of the drop-down, list-only and simple styles with clicks, typed text, keys
 * and messages, and checks the selection, the text, the state of the list and the codes that
 * reached the host. MakeCombo fills a box with five names and then clears the record, so a test
 * sees only what its own steps caused. The codes pile up in the fixture until Forget, so an
 * expected sequence covers everything since the last call to it. Clicks on a dropped list are
 * aimed through OnDroppedItem.
 */
#include "control_fixture.h"

namespace controls_test {
namespace {

constexpr int kCombo = 70;

class ComboBoxTest : public ControlTest {
protected:
    HWND MakeCombo(DWORD kind, int height = 120)
    {
        HWND combo = Create("COMBOBOX", "", kind | WS_TABSTOP, 10, 10, 140, height, kCombo);
        // The tests count on these positions, Arial at 0 to Times at 4, and on each name having a
        // first letter of its own.
        for (const char* item : {"Arial", "Courier", "Helv", "Modern", "Times"})
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        Forget();
        return combo;
    }
    static int Selected(HWND combo) { return static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)); }
    static bool Dropped(HWND combo) { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
    static std::string Text(HWND hwnd)
    {
        char text[64] = {};
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }
    // The height comes from whatever font the DC holds, as none is selected into it, so it fits
    // the list only while the items are drawn in that font.
    int ItemHeight(HWND combo)
    {
        HDC dc = GetDC(combo);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        ReleaseDC(combo, dc);
        return tm.tmHeight;
    }
    // A point on item i of the list that drops down below the combo box, in its client coordinates.
    POINT OnDroppedItem(HWND combo, int i)
    {
        RECT r;
        GetClientRect(combo, &r);
        int h = ItemHeight(combo);
        // Half an item height aims at the middle of the row. With a field 20 high and items 16
        // high, item 2 gives 20 + 1 + 32 + 8 = 61.
        return {20, static_cast<int16_t>(r.bottom + 1 + i * h + h / 2)};
    }
};

TEST_F(ComboBoxTest, DropDownListOpensOnAClickAndAClickOnAnItemChoosesIt)
{
    HWND combo = MakeCombo(CBS_DROPDOWNLIST);
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_LT(r.bottom - r.top, 40);   // as tall as its field; the rest is the list's
    Click(combo, 20, 5);
    EXPECT_TRUE(Dropped(combo));
    EXPECT_EQ(GetFocus(), combo);
    POINT item = OnDroppedItem(combo, 2);
    MoveTo(combo, item.x, item.y);
    Click(combo, item.x, item.y);
    EXPECT_FALSE(Dropped(combo));
    EXPECT_EQ(Selected(combo), 2);
    EXPECT_EQ(Text(combo), "Helv");
    // A choice made with the mouse closes the list first and reports the new selection after that.
    EXPECT_EQ(CodesFrom(kCombo), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(ComboBoxTest, ClickOutsideTheDroppedListClosesItAndKeepsTheSelection)
{
    HWND combo = MakeCombo(CBS_DROPDOWNLIST);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    EXPECT_TRUE(CodesFrom(kCombo).empty());   // the program's own selection is not reported
    Click(combo, 20, 5);
    POINT item = OnDroppedItem(combo, 3);
    MoveTo(combo, item.x, item.y);            // the selection follows the pointer for the moment
    // This is about (310, 210) in the host: still inside its 400 by 300, but clear of the combo
    // box and of its list.
    Click(combo, 300, 200);
    EXPECT_FALSE(Dropped(combo));
    EXPECT_EQ(Selected(combo), 1);
    EXPECT_EQ(Text(combo), "Courier");
    // Item 3 was only hovered over, so no CBN_SELCHANGE follows the close.
    EXPECT_EQ(CodesFrom(kCombo), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, KeysChooseInAnEditComboAndOpenAndCloseItsList)
{
    HWND combo = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Focus(combo);
    // The focus given to the combo box lands in its edit child, and the loop below checks that it
    // stays there after each key.
    HWND edit = GetFocus();
    EXPECT_TRUE(IsChild(combo, edit));
    struct KeyCase {
        const char* what;
        WORD key;
        bool alt;
        int selected;
        bool dropped;
        const char* text;
    };
    // The cases run in order on one combo box, each starting from the state the last one left, so
    // a case added or moved changes what the later ones must expect.
    const KeyCase cases[] = {
        {"down from nothing picks the first", VK_DOWN, false, 0, false, "Arial"},
        {"down again", VK_DOWN, false, 1, false, "Courier"},
        {"F4 opens", VK_F4, false, 1, true, "Courier"},
        {"down in the open list", VK_DOWN, false, 2, true, "Helv"},
        {"Enter closes keeping it", VK_RETURN, false, 2, false, "Helv"},
        {"Alt+Down opens", VK_DOWN, true, 2, true, "Helv"},
        {"Esc closes", VK_ESCAPE, false, 2, false, "Helv"},
    };
    for (const KeyCase& c : cases) {
        headless::PressKey(c.key, false, false, c.alt);
        Run();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Selected(combo), c.selected);
        EXPECT_EQ(Dropped(combo), c.dropped);
        EXPECT_EQ(Text(combo), c.text);
        EXPECT_EQ(GetFocus(), edit);
    }
    int selChanges = 0;
    // Each match adds 1. The three plain Down presses move the selection to 0, 1 and 2; F4, Enter,
    // Alt+Down and Esc must add nothing.
    for (WORD code : CodesFrom(kCombo)) selChanges += code == CBN_SELCHANGE;
    EXPECT_EQ(selChanges, 3);
    // While the list is down the combo box asks for Enter and Esc, so the dialog leaves them.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
}

TEST_F(ComboBoxTest, TypingInAnEditComboIsReportedAndTheProgramsChangesAreNot)
{
    HWND combo = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Focus(combo);
    // Drops whatever taking the focus reported, which leaves the typing alone in the record.
    Forget();
    headless::TypeText("Hx");
    Run();
    EXPECT_EQ(CodesFrom(kCombo), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    EXPECT_EQ(Text(combo), "Hx");
    Forget();
    SendMessage(combo, CB_SETCURSEL, 4, 0);
    SetWindowText(combo, "Free text");
    // No item begins with this text, so the call fails and must leave the free text as it is.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Nothing")), CB_ERR);
    EXPECT_TRUE(CodesFrom(kCombo).empty());
    EXPECT_EQ(Text(combo), "Free text");
    // Selecting -1 empties the edit box too, even though its text came from no item.
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Text(combo), "");
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Text(combo), "");
}

TEST_F(ComboBoxTest, SimpleComboListFollowsTheTypedTextAndAClickFillsTheEditBox)
{
    // A simple combo box shows its list inside its own rectangle, so the height must hold the
    // field and all five items for the last one to be clicked.
    HWND combo = MakeCombo(CBS_SIMPLE | CBS_AUTOHSCROLL, 150);
    Focus(combo);
    HWND edit = GetFocus();
    headless::TypeText("mo");
    Run();
    EXPECT_EQ(Selected(combo), 3);   // "Modern" begins with what was typed
    headless::TypeText("x");
    Run();
    // No item begins with "mox", so the selection is dropped and does not stay at 3.
    EXPECT_EQ(Selected(combo), CB_ERR);
    HWND list = GetDlgItem(combo, 1000);   // the platform's id of a combo box's list
    ASSERT_NE(list, 0);
    int h = ItemHeight(combo);
    Forget();
    Click(list, 20, 4 * h + h / 2);
    EXPECT_EQ(Selected(combo), 4);
    EXPECT_EQ(Text(combo), "Times");
    EXPECT_EQ(GetFocus(), edit);
    // Text put into the edit box by a choice from the list brings no CBN_EDITCHANGE.
    EXPECT_EQ(CodesFrom(kCombo), std::vector<WORD>{CBN_SELCHANGE});
}

TEST_F(ComboBoxTest, ListOpensAboveWhenThereIsNoRoomBelowInTheWindow)
{
    // From y 250 at most 50 pixels of the 300 high host are left, too few for the height of 120
    // asked for.
    HWND combo = Create("COMBOBOX", "", CBS_DROPDOWNLIST, 10, 250, 140, 120, kCombo);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("only"));
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = 0;
    // The dropped list is a child of the host, not of the combo box, so the host's children are
    // searched. The visibility test passes over a list that is not down.
    for (HWND c = GetWindow(host_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassName(c, name, sizeof name);
        if (IsWindowVisible(c) && lstrcmpi(name, "LISTBOX") == 0) list = c;
    }
    ASSERT_NE(list, 0);
    RECT field, dropped;
    GetWindowRect(combo, &field);
    GetWindowRect(list, &dropped);
    EXPECT_EQ(dropped.bottom, field.top);
    // More than the 50 pixels there were below, so the list was moved and not squeezed.
    EXPECT_GT(dropped.bottom - dropped.top, 60);
    EXPECT_EQ(GetWindow(host_, GW_CHILD), list);   // above every other control while down
}

TEST_F(ComboBoxTest, DropDownListTakesTypeAheadAndSelectsByExactText)
{
    HWND combo = MakeCombo(CBS_DROPDOWNLIST);
    Focus(combo);
    headless::TypeText("t");
    Run();
    EXPECT_EQ(Text(combo), "Times");
    // Setting the text of a list-only combo box selects the item whose whole text matches,
    // whatever the case. A mere beginning such as "Cour" fails and leaves item 1 selected.
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("courier")), TRUE);
    EXPECT_EQ(Selected(combo), 1);
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Cour")), CB_ERR);
    EXPECT_EQ(Selected(combo), 1);
    EXPECT_EQ(SendMessage(combo, CB_LIMITTEXT, 5, 0), CB_ERR);   // there is no edit box to limit
}

}  // namespace
}  // namespace controls_test
