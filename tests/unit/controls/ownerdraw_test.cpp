// Owner-draw list and combo boxes: the host is their owner; it answers WM_MEASUREITEM and
// fills each item it is asked to draw with the colour held in the item's data.
#include <cstring>
#include <tuple>

#include "control_fixture.h"

namespace controls_test {
namespace {

constexpr int kList = 80;
constexpr int kCombo = 81;
constexpr UINT kHeight = 20;
constexpr UINT kNoItem = 0xFFFF;

// A COLORREF as the screen holds it.
uint32_t ScreenColour(COLORREF colour)
{
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

using Draw = std::tuple<UINT, UINT, UINT>;   // itemID, itemAction, itemState

class OwnerDrawTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        onOwnerItem_ = [this](UINT msg, LPARAM record) {
            if (msg == WM_MEASUREITEM) {
                auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(record);
                measured_.push_back(*measure);
                measure->itemHeight = heightFor_(*measure);
                return;
            }
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(record);
            drawn_.push_back(*draw);
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(draw->itemData));
            FillRect(draw->hDC, &draw->rcItem, brush);
            DeleteObject(brush);
        };
    }

    HWND MakeList(DWORD style, int height, std::initializer_list<DWORD> data)
    {
        HWND list = Create("LISTBOX", "", style, 10, 10, 100, height, kList);
        for (DWORD d : data) SendMessage(list, LB_ADDSTRING, 0, static_cast<LPARAM>(d));
        Run();
        return list;
    }

    // What the owner was asked to draw since the last call.
    std::vector<Draw> TakeDraws()
    {
        Run();
        std::vector<Draw> draws;
        for (const DRAWITEMSTRUCT& d : drawn_) draws.emplace_back(d.itemID, d.itemAction, d.itemState);
        drawn_.clear();
        return draws;
    }

    std::vector<DRAWITEMSTRUCT> Repaint(HWND control)
    {
        Run();
        drawn_.clear();
        InvalidateRect(control, nullptr, FALSE);
        UpdateWindow(control);
        Run();
        return std::exchange(drawn_, {});
    }

    std::function<UINT(const MEASUREITEMSTRUCT&)> heightFor_ = [](const MEASUREITEMSTRUCT&) { return kHeight; };
    std::vector<MEASUREITEMSTRUCT> measured_;
    std::vector<DRAWITEMSTRUCT> drawn_;
};

TEST_F(OwnerDrawTest, AFixedListIsMeasuredOnceAtCreationForItsOwner)
{
    struct Case {
        LPCSTR windowClass;
        DWORD style;
        UINT type;
        UINT getHeight;
    };
    const Case cases[] = {
        {"LISTBOX", LBS_OWNERDRAWFIXED | WS_VSCROLL, ODT_LISTBOX, LB_GETITEMHEIGHT},
        {"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, ODT_COMBOBOX, CB_GETITEMHEIGHT},
        {"COMBOBOX", CBS_SIMPLE | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, ODT_COMBOBOX, CB_GETITEMHEIGHT},
    };
    int id = kList;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        measured_.clear();
        HWND control = Create(c.windowClass, "", c.style, 10, 10, 120, 100, ++id);
        ASSERT_EQ(measured_.size(), 1u);
        const MEASUREITEMSTRUCT& m = measured_[0];
        EXPECT_EQ(m.CtlType, c.type);
        EXPECT_EQ(m.CtlID, static_cast<UINT>(id));
        EXPECT_EQ(m.itemID, 0u);
        EXPECT_EQ(m.itemWidth, 120u);
        EXPECT_GT(m.itemHeight, 0u);   // the font's height, offered
        UINT add = c.type == ODT_LISTBOX ? LB_ADDSTRING : CB_ADDSTRING;
        for (const char* text : {"one", "two"}) SendMessage(control, add, 0, reinterpret_cast<LPARAM>(text));
        SendMessage(control, WM_SETFONT, GetStockObject(SYSTEM_FONT), TRUE);
        Run();
        EXPECT_EQ(measured_.size(), 1u);
        EXPECT_EQ(SendMessage(control, c.getHeight, 0, 0), static_cast<LRESULT>(kHeight));
        DestroyWindow(control);
    }
}

TEST_F(OwnerDrawTest, EachVisibleItemIsDrawnInItsRectWithItsStateAndData)
{
    const DWORD colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0), RGB(0, 200, 200)};
    HWND list = MakeList(LBS_OWNERDRAWFIXED, 70, {colours[0], colours[1], colours[2], colours[3], colours[4]});
    SendMessage(list, LB_SETCURSEL, 1, 0);
    const std::vector<DRAWITEMSTRUCT> drawn = Repaint(list);
    ASSERT_EQ(drawn.size(), 4u);   // the fourth shows in part; the fifth not at all
    for (UINT i = 0; i < drawn.size(); ++i) {
        const DRAWITEMSTRUCT& d = drawn[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTBOX));
        EXPECT_EQ(d.CtlID, static_cast<UINT>(kList));
        EXPECT_EQ(d.hwndItem, list);
        EXPECT_EQ(d.itemID, i);
        EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(d.itemState, i == 1 ? static_cast<UINT>(ODS_SELECTED) : 0u);
        EXPECT_EQ(d.itemData, colours[i]);
        EXPECT_EQ(std::make_tuple(d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom),
                  std::make_tuple(0, static_cast<int>(i * kHeight), 100, static_cast<int>((i + 1) * kHeight)));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pixel(list, 50, i * kHeight + 10), ScreenColour(colours[i]));

    EnableWindow(list, FALSE);
    for (const DRAWITEMSTRUCT& d : Repaint(list)) EXPECT_TRUE(d.itemState & ODS_DISABLED) << d.itemID;
}

TEST_F(OwnerDrawTest, SelectionAndFocusRedrawOnlyTheItemsTheyTouch)
{
    HWND list = MakeList(LBS_OWNERDRAWFIXED, 5 * kHeight, {1, 2, 3, 4, 5});
    TakeDraws();
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Draw> draws;
    };
    const UINT on = ODS_SELECTED, focused = ODS_SELECTED | ODS_FOCUS;
    const Step steps[] = {
        {"select 1", [&] { SendMessage(list, LB_SETCURSEL, 1, 0); }, {{1, ODA_SELECT, on}}},
        {"select 2", [&] { SendMessage(list, LB_SETCURSEL, 2, 0); }, {{1, ODA_SELECT, 0}, {2, ODA_SELECT, on}}},
        {"select 2 again", [&] { SendMessage(list, LB_SETCURSEL, 2, 0); }, {}},
        {"focus", [&] { Focus(list); }, {{2, ODA_FOCUS, focused}}},
        {"down key", [] { headless::PressKey(VK_DOWN); }, {{2, ODA_SELECT, 0}, {3, ODA_SELECT, focused}}},
        {"click on 0", [&] { Click(list, 50, 5); }, {{3, ODA_SELECT, 0}, {0, ODA_SELECT, focused}}},
        {"focus away", [&] { Focus(host_); }, {{0, ODA_FOCUS, on}}},
        {"select none", [&] { SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0); }, {{0, ODA_SELECT, 0}}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(TakeDraws(), step.draws) << step.what;
    }
}

TEST_F(OwnerDrawTest, AVariableListMeasuresEachItemAndLaysThemOutByTheirHeights)
{
    heightFor_ = [](const MEASUREITEMSTRUCT& m) { return static_cast<UINT>(m.itemData); };
    HWND list = MakeList(LBS_OWNERDRAWVARIABLE, 50, {10, 15, 20, 25, 30});
    ASSERT_EQ(measured_.size(), 5u);   // none at creation, one for each item as it comes
    for (UINT i = 0; i < 5; ++i) {
        EXPECT_EQ(measured_[i].itemID, i);
        EXPECT_EQ(measured_[i].itemData, 10 + 5 * i);
        EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, i, 0), static_cast<LRESULT>(10 + 5 * i));
    }
    std::vector<std::pair<int, int>> rows;
    for (const DRAWITEMSTRUCT& d : Repaint(list)) rows.emplace_back(d.rcItem.top, d.rcItem.bottom);
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0, 10}, {10, 25}, {25, 45}, {45, 70}}));

    Click(list, 50, 30);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // The last item alone fills the last page: 25 and 30 are more than the list's 50.
    SendMessage(list, LB_SETTOPINDEX, 4, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 4);
    // Selecting an item below the page scrolls it to the foot of the list: 20 and 25 fit.
    SendMessage(list, LB_SETTOPINDEX, 0, 0);
    SendMessage(list, LB_SETCURSEL, 3, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 1, 40), 0);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 1, 0), 40);
    for (WPARAM index : {5, 0xFFFF}) {
        EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, index, 0), LB_ERR);
        EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, index, 12), LB_ERR);
    }
    for (LPARAM refused : {0, 256}) EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, refused), LB_ERR);
}

// Without LBS_HASSTRINGS the lParam of LB_ADDSTRING is the item: its data, read back as
// its text, found by value, and kept in the order given even in a sorted list.
TEST_F(OwnerDrawTest, ItemsWithoutStringsAreTheirData)
{
    HWND list = MakeList(LBS_OWNERDRAWFIXED | LBS_SORT, 100, {0x200, 0x100});
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 0x200);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 1, 0), 4);
    DWORD read = 0;
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&read)), 4);
    EXPECT_EQ(read, 0x100u);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), 0x100), 1);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), 0x300), LB_ERR);
    const std::vector<DRAWITEMSTRUCT> drawn = Repaint(list);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].itemData, 0x100u);

    HWND strings = Create("LISTBOX", "", LBS_OWNERDRAWFIXED | LBS_SORT | LBS_HASSTRINGS, 120, 10, 100, 100, kList + 1);
    for (const char* text : {"b", "a"}) SendMessage(strings, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    char text[8] = {};
    SendMessage(strings, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "b");
    EXPECT_EQ(SendMessage(strings, LB_GETITEMDATA, 1, 0), 0);

    // A drop-down list combo box of data shows no text and types ahead to nothing.
    HWND combo = Create("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_TABSTOP, 10, 150, 140, 100, kCombo);
    for (LPARAM d : {0x41, 0x42}) SendMessage(combo, CB_ADDSTRING, 0, d);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 0x42);
    EXPECT_EQ(GetWindowTextLength(combo), 0);
    Focus(combo);
    headless::PressKey('B');
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
}

// The field of a drop-down list combo box and the items of its dropped list are drawn by
// the combo box's owner, for the combo box.
TEST_F(OwnerDrawTest, TheComboBoxOwnerDrawsItsFieldAndItsDroppedList)
{
    const DWORD colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
    HWND combo = Create("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP, 10, 10,
                        140, 120, kCombo);
    for (DWORD c : colours) {
        const LRESULT index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("colour"));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(c));
    }
    RECT client;
    GetClientRect(combo, &client);
    const int fieldRight = client.right - GetSystemMetrics(SM_CXVSCROLL) - 1;
    auto field = [&](std::function<void()> act) {
        Run();
        drawn_.clear();
        act();
        InvalidateRect(combo, nullptr, FALSE);
        Run();
        EXPECT_FALSE(drawn_.empty());
        return drawn_.empty() ? DRAWITEMSTRUCT{} : drawn_.back();
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        UINT item;
        UINT state;
    };
    const Case cases[] = {
        {"nothing chosen", [] {}, kNoItem, 0},
        {"chosen", [&] { SendMessage(combo, CB_SETCURSEL, 1, 0); }, 1, 0},
        {"focused", [&] { Focus(combo); }, 1, ODS_SELECTED | ODS_FOCUS},
        {"disabled", [&] { EnableWindow(combo, FALSE); }, 1, ODS_DISABLED},
    };
    for (const Case& c : cases) {
        const DRAWITEMSTRUCT d = field(c.act);
        EXPECT_EQ(std::make_tuple(d.CtlType, d.CtlID, d.hwndItem, d.itemID, d.itemState),
                  std::make_tuple(static_cast<UINT>(ODT_COMBOBOX), static_cast<UINT>(kCombo), combo, c.item, c.state))
            << c.what;
        EXPECT_EQ(d.itemData, c.item == kNoItem ? 0 : colours[c.item]) << c.what;
        EXPECT_EQ(std::make_tuple(d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom),
                  std::make_tuple(2, 2, fieldRight, client.bottom - 2))
            << c.what;
    }
    EXPECT_EQ(Pixel(combo, 10, client.bottom / 2), ScreenColour(colours[1]));

    EnableWindow(combo, TRUE);
    Focus(combo);
    drawn_.clear();
    Click(combo, 20, 5);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Run();
    std::vector<Draw> listed;
    for (const DRAWITEMSTRUCT& d : drawn_) {
        EXPECT_EQ(std::make_tuple(d.CtlType, d.CtlID, d.hwndItem),
                  std::make_tuple(static_cast<UINT>(ODT_COMBOBOX), static_cast<UINT>(kCombo), combo));
        if (d.rcItem.top != 2) listed.emplace_back(d.itemID, d.itemAction, d.itemState);   // not the field
    }
    EXPECT_EQ(listed, (std::vector<Draw>{{0, ODA_DRAWENTIRE, 0}, {1, ODA_DRAWENTIRE, ODS_SELECTED},
                                         {2, ODA_DRAWENTIRE, 0}}));
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_EQ(headless::ScreenPixel(r.left + 20, r.bottom + 1 + 2 * kHeight + kHeight / 2), ScreenColour(colours[2]));
}

// The field's own height, inside its padding, is set apart from the list's.
TEST_F(OwnerDrawTest, TheComboBoxFieldHeightIsItsOwn)
{
    HWND combo = Create("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10, 10, 140, 120, kCombo);
    RECT before, after;
    GetWindowRect(combo, &before);
    const LRESULT font = SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    EXPECT_GT(font, 0);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), font + 9), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), font + 9);
    GetWindowRect(combo, &after);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 9);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), static_cast<LRESULT>(kHeight));
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 0), CB_ERR);
}

}  // namespace
}  // namespace controls_test
