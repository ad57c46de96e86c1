/*
 * Works list boxes through messages that add, find, select and delete items, and through keys,
 * clicks and the scroll bar, then checks the order, the selection, the top item and the
 * notifications. ItemHeight links item numbers to pixels: it sizes a list to show a whole number
 * of rows and aims clicks at the middle of one. Add and Items fill a list and read it back.
 */
#include "control_fixture.h"

namespace controls_test {
namespace {

constexpr int kList = 60;

class ListBoxTest : public ControlTest {
protected:
    static void Add(HWND list, std::initializer_list<const char*> items)
    {
        for (const char* item : items) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    static std::vector<std::string> Items(HWND list)
    {
        std::vector<std::string> items;
        LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[64] = {};
            // LB_GETTEXT is not told the size of the buffer, so the items used here must stay
            // shorter than 64 characters.
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
        }
        return items;
    }
    static int Selected(HWND list) { return static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)); }
    int ItemHeight(HWND list)
    {
        HDC dc = GetDC(list);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        ReleaseDC(list, dc);
        return tm.tmHeight;
    }
    // Takes the list's first child to be its scroll bar.
    HWND ScrollBarOf(HWND list) { return GetWindow(list, GW_CHILD); }
};

TEST_F(ListBoxTest, SortedListKeepsCaseInsensitiveOrderAndPlainListTheOrderGiven)
{
    HWND sorted = Create("LISTBOX", "", WS_BORDER | LBS_SORT, 10, 10, 100, 100, kList);
    // Each result is the item's place at that moment: "apple" goes in at 0 and pushes "banana" to
    // 1, so "BANANA" lands at 2.
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("banana")), 0);
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Cherry")), 1);
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("apple")), 0);
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("BANANA")), 2);   // after its equal
    EXPECT_EQ(Items(sorted), (std::vector<std::string>{"apple", "banana", "BANANA", "Cherry"}));
    // Inserting places an item where asked, sorted or not.
    SendMessage(sorted, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zebra"));
    EXPECT_EQ(Items(sorted).front(), "zebra");

    HWND plain = Create("LISTBOX", "", WS_BORDER, 120, 10, 100, 100, kList + 1);
    Add(plain, {"b", "a"});
    // Index -1 appends, and 1 inserts before the item now at 1: b, a becomes b, a, end and then b,
    // middle, a, end.
    SendMessage(plain, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("end"));
    SendMessage(plain, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("middle"));
    EXPECT_EQ(Items(plain), (std::vector<std::string>{"b", "middle", "a", "end"}));
    // The list holds four items, so 9 lies past the end and nothing is inserted.
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("far")), LB_ERR);
}

TEST_F(ListBoxTest, FindingSelectingDeletingAndItemData)
{
    HWND list = Create("LISTBOX", "", WS_BORDER, 10, 10, 100, 100, kList);
    Add(list, {"Arial", "Courier", "Courier New", "Times"});
    // The search begins with the item after start, so -1 begins at the top. From 2 it tries Times,
    // then Arial, then finds Courier at 1.
    auto find = [&](int start, const char* prefix) {
        return SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(prefix));
    };
    EXPECT_EQ(find(-1, "cour"), 1);
    EXPECT_EQ(find(1, "cour"), 2);    // the search starts after the given item
    EXPECT_EQ(find(2, "cour"), 1);    // and wraps round
    EXPECT_EQ(find(-1, "Helv"), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("t")), 3);
    EXPECT_EQ(Selected(list), 3);

    SendMessage(list, LB_SETITEMDATA, 2, 0x12345678);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 0x12345678);
    // The result is the number of items left. Times moves from 3 to 2 with the selection, and
    // Courier New from 2 to 1 with its data; the length of 11 checked below is that of its text.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(Selected(list), 2);   // the selection moves with its item
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 0x12345678);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 1, 0), 11);
    // This deletes the selected item itself, so nothing is selected afterwards.
    SendMessage(list, LB_DELETESTRING, 2, 0);
    EXPECT_EQ(Selected(list), LB_ERR);

    // Two items are left, so 2 is the first index past the end. For LB_SETCURSEL, -1 is the
    // request to deselect, and LB_ERR is its normal answer.
    for (UINT msg : {LB_GETTEXTLEN, LB_DELETESTRING, LB_GETITEMDATA, LB_SETCURSEL, LB_SETTOPINDEX, LB_GETSEL})
        for (int bad : {-1, 2, 500}) EXPECT_EQ(SendMessage(list, msg, static_cast<WPARAM>(bad), 0), LB_ERR) << msg;
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    // Even an empty prefix finds nothing once the list is empty.
    EXPECT_EQ(find(-1, ""), LB_ERR);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndANotifyingListReportsEachChange)
{
    // Made with no height, because the row height can be measured only once the window exists.
    // MoveWindow then gives it whole rows plus 2 pixels for the border, one above and one below:
    // 82 for rows 16 high.
    HWND list = Create("LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 10, 120, 0, kList);
    int h = ItemHeight(list);
    MoveWindow(list, 10, 10, 120, 5 * h + 2, TRUE);   // five items show
    // The items are "aa" to "tt", so a typed letter fits just one of them; "m" is item 12.
    for (char c = 'a'; c < 'a' + 20; ++c) {
        char item[3] = {c, c, '\0'};
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    Focus(list);
    struct KeyCase {
        WORD key;
        int selected, top;
    };
    // Page Down moves by four, one less than the five rows: from 1 to 5, with top 1 putting item 5
    // in the last row. End gives top 20 - 5 = 15, and Up to 18 needs no scrolling. "m" scrolls
    // just far enough to show item 12 in the last row, 12 - 4 = 8.
    const KeyCase cases[] = {
        {VK_DOWN, 0, 0}, {VK_DOWN, 1, 0}, {VK_NEXT, 5, 1}, {VK_END, 19, 15},
        {VK_UP, 18, 15}, {VK_HOME, 0, 0}, {'M', 12, 8},
    };
    int changes = 0;
    for (const KeyCase& c : cases) {
        if (c.key == 'M') headless::TypeText("m");
        else headless::PressKey(c.key);
        Run();
        ++changes;
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Selected(list), c.selected);
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), c.top);
        EXPECT_EQ(CodesFrom(kList).size(), static_cast<size_t>(changes + 1));   // and LBN_SETFOCUS first
    }
    EXPECT_EQ(CodesFrom(kList).front(), LBN_SETFOCUS);
    EXPECT_EQ(CodesFrom(kList).back(), LBN_SELCHANGE);
    // Up at the first item changes nothing and says nothing.
    headless::PressKey(VK_HOME);
    Run();
    Forget();
    headless::PressKey(VK_UP);
    Run();
    EXPECT_TRUE(CodesFrom(kList).empty());
}

TEST_F(ListBoxTest, ClickSelectsTheItemUnderThePointerAndADoubleClickIsReported)
{
    HWND quiet = Create("LISTBOX", "", WS_BORDER, 150, 10, 100, 100, kList + 1);
    HWND list = Create("LISTBOX", "", WS_BORDER | LBS_NOTIFY, 10, 10, 100, 100, kList);
    Add(list, {"one", "two", "three"});
    Add(quiet, {"one", "two", "three"});
    int h = ItemHeight(list);
    Click(list, 20, 2 * h + h / 2);
    EXPECT_EQ(Selected(list), 2);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(CodesFrom(kList), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    // Both clicks fall on the same spot, one right after the other, which makes the second a
    // double click.
    Click(list, 20, h / 2);
    Click(list, 20, h / 2);
    EXPECT_EQ(Selected(list), 0);
    EXPECT_EQ(CodesFrom(kList).back(), LBN_DBLCLK);
    // Without LBS_NOTIFY the selection changes all the same, silently.
    Click(quiet, 20, h + h / 2);
    EXPECT_EQ(Selected(quiet), 1);
    // Only LBN_SELCHANGE is ruled out, so a focus code from this list would not fail the test.
    for (WORD code : CodesFrom(kList + 1)) EXPECT_NE(code, LBN_SELCHANGE);
}

TEST_F(ListBoxTest, ScrollBarShowsOnceTheItemsOverflowAndScrollsThem)
{
    HWND list = Create("LISTBOX", "", WS_BORDER | WS_VSCROLL, 10, 10, 120, 0, kList);
    int h = ItemHeight(list);
    MoveWindow(list, 10, 10, 120, 4 * h + 2, TRUE);
    HWND bar = ScrollBarOf(list);
    ASSERT_NE(bar, 0);
    Add(list, {"a", "b", "c", "d"});
    // Four items just fill the four rows, so there is nothing to scroll yet.
    EXPECT_FALSE(IsWindowVisible(bar));
    Add(list, {"e", "f", "g", "h"});
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT r;
    GetClientRect(bar, &r);
    Click(bar, r.right / 2, r.bottom - 4);   // its down arrow
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    SendMessage(list, LB_SETCURSEL, 7, 0);   // the last item scrolls into view
    // Item 7 comes to the last of the four rows, so the top is 7 - 3 = 4, and the bar's position
    // has to agree.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 4);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(IsWindowVisible(bar));
}

}  // namespace
}  // namespace controls_test
