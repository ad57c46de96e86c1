// LISTBOX, single selection: strings with item data, sorted or in the order given, a
// vertical scroll bar when the items overflow, keyboard and mouse selection and the
// notifications LBN_SELCHANGE and LBN_DBLCLK. An owner-draw list leaves its items to its
// owner (WM_MEASUREITEM, WM_DRAWITEM); without LBS_HASSTRINGS its items are their data.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/user/controls/combo_list.h"
#include "platform/user/controls/control_common.h"
#include "platform/user/controls/face.h"

namespace platform::controls {
namespace {

constexpr int kTextIndent = 2;
constexpr WORD kScrollBarId = 1;

// In a list without strings the text stays empty and data is the item itself; with strings, data
// is extra and starts at 0.
struct ListItem {
    std::string text;
    DWORD data = 0;
    int height = 0;   // an item's own height, in a list of variable height
};

struct ListBoxState {
    std::vector<ListItem> items;
    // Either LB_ERR (-1) or a valid index. Inserting and deleting rely on -1 being below every
    // index, so they need no test for an empty selection.
    int selected = LB_ERR;
    // The index of the first item drawn. SetTop clamps it, so that the last page stays full when
    // items go or the list grows.
    int top = 0;
    HFONT font = 0;
    int itemHeight = 0;   // 0 until measured in the current font or by the owner
    bool focused = false;
    bool tracking = false;   // the mouse button went down in the list
    // Compared in Release with the selection at that moment, so that a drag over many items gives
    // one LBN_SELCHANGE or none.
    int selectedAtPress = LB_ERR;
    // 0 in a list made without WS_VSCROLL; such a list still scrolls, but shows no bar.
    HWND scrollBar = 0;
    HWND combo = 0;
    bool dropped = false;
};

StateTable<ListBoxState> ListBoxes;
// Hands the combo box to the list during creation: CreateWindowEx sends WM_CREATE before it
// returns, so CreateComboList has no list handle yet through which to set the state's combo field.
ModuleState<HWND> ComboBeingMade(StateLayer::Controls);
HWND& CreatingForCombo = *ComboBeingMade;   // the combo box whose list is being made

int Count(const ListBoxState& state) { return static_cast<int>(state.items.size()); }
bool Valid(const ListBoxState& state, int index) { return index >= 0 && index < Count(state); }
// The index is the low 16 bits, read as signed: 0xFFFF becomes -1, which means the end for
// LB_INSERTSTRING, the top for LB_FINDSTRING and no selection for LB_SETCURSEL.
int IndexArg(WPARAM wParam) { return static_cast<int16_t>(wParam); }
LPCSTR TextArg(LPARAM lParam) { return reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : ""; }

// No erasing is asked for, because PaintListBox fills the whole client area itself.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

bool OwnerDraw(HWND hwnd) { return (StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool VariableHeight(HWND hwnd) { return (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) != 0; }
// A list that is not owner-draw has strings whatever its LBS_HASSTRINGS bit says, since it must
// draw them itself.
bool HasStrings(HWND hwnd) { return !OwnerDraw(hwnd) || (StyleOf(hwnd) & LBS_HASSTRINGS); }

// A combo box's list works for the combo box: its owner is the combo box's parent.
HWND OwnedControl(HWND hwnd, const ListBoxState& state) { return state.combo ? state.combo : hwnd; }

// Measured on first use and then kept. WM_SETFONT puts the field back to 0 in a list that is not
// owner-draw, so the next call measures the new font.
int ItemHeight(HWND hwnd, ListBoxState& state)
{
    if (state.itemHeight == 0) state.itemHeight = FontHeight(hwnd, state.font);
    return state.itemHeight;
}

// An index outside the items is allowed and gets the list's own item height, which lets
// VisibleCount and ItemAt walk past the last item.
int HeightOf(HWND hwnd, ListBoxState& state, int index)
{
    bool own = VariableHeight(hwnd) && index >= 0 && index < static_cast<int>(state.items.size());
    return own ? state.items[index].height : ItemHeight(hwnd, state);
}

// The owner's answer to WM_MEASUREITEM, offered the font's height.
int MeasureItem(HWND hwnd, ListBoxState& state, int index, DWORD data)
{
    HWND control = OwnedControl(hwnd, state);
    RECT client;
    GetClientRect(control, &client);
    auto id = static_cast<UINT>(GetDlgCtrlID(control));
    MEASUREITEMSTRUCT measure{static_cast<UINT>(state.combo ? ODT_COMBOBOX : ODT_LISTBOX), id,
                              static_cast<UINT>(index), static_cast<UINT>(client.right),
                              static_cast<UINT>(FontHeight(hwnd, state.font)), data};
    if (HWND owner = GetParent(control)) SendMessage(owner, WM_MEASUREITEM, id, reinterpret_cast<LPARAM>(&measure));
    // At least 1, because ItemHeight takes 0 to mean not yet measured, and because the page counts
    // work by using up the client height item by item.
    return std::clamp<int>(measure.itemHeight, 1, kLargestItemHeight);
}

int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The bar's own WS_VISIBLE: a dropped-down list keeps its bar while the list is hidden.
bool ScrollBarShown(const ListBoxState& state) { return state.scrollBar && (StyleOf(state.scrollBar) & WS_VISIBLE); }

// Where the items are drawn: left of a shown scroll bar.
RECT ItemArea(HWND hwnd, const ListBoxState& state)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // The extra pixel matches the place UpdateScrollBar gives the bar: with a client width of 100
    // and a bar 17 wide, the items end at 84 and the bar starts at 84.
    if (ScrollBarShown(state)) r.right = static_cast<int16_t>(std::max<int>(r.left, r.right - ScrollBarWidth() + 1));
    return r;
}

int ClientHeight(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return r.bottom - r.top;
}

// How many items from the top fit whole, at least one; past the last item a page goes on
// in the list's item height.
int VisibleCount(HWND hwnd, ListBoxState& state)
{
    int room = ClientHeight(hwnd), fit = 0;
    // With a client height of 52 and items 10 high, five fit and the 2 pixels left over are not
    // counted. In a variable list with heights 20, 20, 20 and room for 50, two fit.
    for (int index = state.top; HeightOf(hwnd, state, index) <= room; ++index, ++fit) room -= HeightOf(hwnd, state, index);
    return std::max(1, fit);
}

// The top of the fullest page that ends with the item last.
int TopEndingWith(HWND hwnd, ListBoxState& state, int last)
{
    // Walks upward from last while whole items still fit. With room for 50, items 10 high and last
    // 7, 40 pixels remain after item 7, items 6 to 3 use them up and the result is 3. If last is
    // itself taller than the client area, the result is last.
    int room = ClientHeight(hwnd) - HeightOf(hwnd, state, last), top = last;
    while (top > 0 && HeightOf(hwnd, state, top - 1) <= room) room -= HeightOf(hwnd, state, --top);
    return top;
}

// The scroll range is 0 to this value. It is 0 when everything fits, which is how UpdateScrollBar
// knows that no bar is needed.
int LargestTop(HWND hwnd, ListBoxState& state)
{
    return Count(state) == 0 ? 0 : TopEndingWith(hwnd, state, Count(state) - 1);
}

// Must run after any change to the number of items, their heights, the top or the window's size.
// SetTop calls it; InsertAt and ResetContent, which do not go through SetTop, call it themselves.
void UpdateScrollBar(HWND hwnd, ListBoxState& state)
{
    if (!state.scrollBar) return;
    int largest = LargestTop(hwnd, state);
    bool needed = largest > 0;
    if (needed) {
        RECT r;
        GetClientRect(hwnd, &r);
        // The bar reaches one pixel past the client area at the top, right and bottom, so
        // that the list's border stands for its outline there.
        int width = ScrollBarWidth();
        // Neither the move nor the new range repaints; the position set last does, so the bar is
        // drawn once with all three values in place.
        MoveWindow(state.scrollBar, r.right - width + 1, -1, width, r.bottom + 2, FALSE);
        SetScrollRange(state.scrollBar, SB_CTL, 0, largest, FALSE);
        SetScrollPos(state.scrollBar, SB_CTL, state.top, TRUE);
    }
    // Showing or hiding the bar changes the width ItemArea leaves for the items, so the list is
    // redrawn as well. SW_SHOWNA shows the bar without activating it.
    if (needed != ScrollBarShown(state)) {
        ShowWindow(state.scrollBar, needed ? SW_SHOWNA : SW_HIDE);
        Redraw(hwnd);
    }
}

// Callers may pass any top, such as -1 from a line up at the start, or the present top after items
// or sizes have changed. With eight items, five of them visible and top 3, deleting one lowers the
// largest top to 2 and the list moves back to it.
void SetTop(HWND hwnd, ListBoxState& state, int top)
{
    top = std::clamp(top, 0, LargestTop(hwnd, state));
    if (top != state.top) {
        state.top = top;
        Redraw(hwnd);
    }
    // Done even when the top stays the same, since the range or the bar's place may have changed.
    UpdateScrollBar(hwnd, state);
}

// Moves as little as it can: an item above becomes the top, one below becomes the last of the
// page. With five items visible from top 0, item 7 gives top 3.
void ScrollIntoView(HWND hwnd, ListBoxState& state, int index)
{
    if (!Valid(state, index)) return;
    int visible = VisibleCount(hwnd, state);
    if (index < state.top) SetTop(hwnd, state, index);
    else if (index >= state.top + visible) SetTop(hwnd, state, TopEndingWith(hwnd, state, index));
}

// Where an item lies when it is at or below the top.
RECT ItemRect(HWND hwnd, ListBoxState& state, int index)
{
    RECT area = ItemArea(hwnd, state);
    int y = area.top;
    // For an index above the top this loop does not run and the result would be the top's own
    // place, so RedrawOwnerItem rules such an index out first.
    for (int i = state.top; i < index; ++i) y += HeightOf(hwnd, state, i);
    return MakeRect(area.left, y, area.right, y + HeightOf(hwnd, state, index));
}

void DrawOwnerItem(HWND hwnd, ListBoxState& state, HDC dc, int index, const RECT& rect, UINT action)
{
    // Only the selected item can carry the focus state; with nothing selected no item shows the
    // focus.
    UINT itemState = index == state.selected ? ODS_SELECTED | (state.focused ? ODS_FOCUS : 0) : 0;
    if (!IsWindowEnabled(hwnd)) itemState |= ODS_DISABLED;
    // The owner of a combo box's list sees the combo box's type, id and handle here, as it does in
    // MeasureItem, and not those of the inner list.
    HWND control = OwnedControl(hwnd, state);
    DrawItemForOwner({static_cast<UINT>(state.combo ? ODT_COMBOBOX : ODT_LISTBOX),
                      static_cast<UINT>(GetDlgCtrlID(control)), static_cast<UINT>(index), action, itemState, control,
                      dc, rect, state.items[index].data});
}

// A change of selection or focus has the owner redraw just the items it touches, at once.
void RedrawOwnerItem(HWND hwnd, ListBoxState& state, int index, UINT action)
{
    // An index of LB_ERR ends here too, so Select may pass the old or new selection without
    // checking that there was one.
    if (!Valid(state, index) || index < state.top || !IsWindowVisible(hwnd)) return;
    RECT area = ItemArea(hwnd, state);
    RECT item = ItemRect(hwnd, state, index);
    if (item.top >= area.bottom) return;
    WindowDC dc(hwnd);
    if (!dc.dc()) return;
    // The last item may be cut off at the bottom; the clip keeps the owner's drawing inside the
    // item area and off the scroll bar.
    IntersectClipRect(dc.dc(), area.left, area.top, area.right, area.bottom);
    SelectGuard font(dc.dc(), FontOrSystem(state.font));
    DrawOwnerItem(hwnd, state, dc.dc(), index, item, action);
}

// Where notifications go: a combo box's list tells the combo box, any other its parent (0).
HWND NotifyTarget(const ListBoxState& state) { return state.combo; }

// A combo box hears of every selection change from its list, whatever the list's style; any other
// parent only if the list has LBS_NOTIFY.
void NotifySelection(HWND hwnd, const ListBoxState& state, WORD code)
{
    if (state.combo || (StyleOf(hwnd) & LBS_NOTIFY)) Notify(hwnd, code, NotifyTarget(state));
}

// Changes the selection without notifying: the input handlers notify afterwards, while
// LB_SETCURSEL and LB_SELECTSTRING change it silently. An index outside the items clears the
// selection.
void Select(HWND hwnd, ListBoxState& state, int index)
{
    if (!Valid(state, index)) index = LB_ERR;
    // The new selection is stored before anything is drawn, because DrawOwnerItem compares with
    // it: the old item then comes out plain and the new one selected. Scrolling also comes before
    // drawing, since ItemRect counts from the top.
    int before = std::exchange(state.selected, index);
    ScrollIntoView(hwnd, state, index);
    // Selecting the same item again still scrolls it back into view, but draws nothing more.
    if (index == before) return;
    if (!OwnerDraw(hwnd)) return Redraw(hwnd);
    RedrawOwnerItem(hwnd, state, before, ODA_SELECT);
    RedrawOwnerItem(hwnd, state, index, ODA_SELECT);
}

// ---------------------------------------------------------------- the items

// The lParam of LB_ADDSTRING and LB_INSERTSTRING is the item's text, or, in an owner-draw
// list without strings, its data; an item of variable height is measured once it is in.
int InsertAt(HWND hwnd, ListBoxState& state, int index, LPARAM lParam)
{
    bool strings = HasStrings(hwnd);
    DWORD data = strings ? 0 : static_cast<DWORD>(lParam);
    state.items.insert(state.items.begin() + index, ListItem{strings ? TextArg(lParam) : "", data});
    if (VariableHeight(hwnd)) state.items[index].height = MeasureItem(hwnd, state, index, data);
    // Keeps the same item selected: with item 2 selected, inserting at 1 or 2 moves the selection
    // to 3, and inserting at 3 leaves it alone.
    if (state.selected >= index) ++state.selected;
    UpdateScrollBar(hwnd, state);
    Redraw(hwnd);
    return index;
}

// Sorted lists keep the order of lstrcmpi; an item equal to others goes after them. Items
// without text are kept in the order given.
int SortedPosition(HWND hwnd, const ListBoxState& state, LPARAM lParam)
{
    if (!HasStrings(hwnd)) return Count(state);
    LPCSTR text = TextArg(lParam);
    // The binary search needs the items in order already. With "apple", "Pear" and "plum", a new
    // "pear" equals "Pear" and gets index 2, just after it.
    auto it = std::upper_bound(state.items.begin(), state.items.end(), text, [](LPCSTR t, const ListItem& item) {
        return lstrcmpi(t, item.text.c_str()) < 0;
    });
    return static_cast<int>(it - state.items.begin());
}

// LBS_SORT matters only here; LB_INSERTSTRING puts an item where it is told, even in a sorted
// list.
int AddString(HWND hwnd, ListBoxState& state, LPARAM lParam)
{
    bool sorted = StyleOf(hwnd) & LBS_SORT;
    return InsertAt(hwnd, state, sorted ? SortedPosition(hwnd, state, lParam) : Count(state), lParam);
}

int DeleteString(HWND hwnd, ListBoxState& state, int index)
{
    if (!Valid(state, index)) return LB_ERR;
    state.items.erase(state.items.begin() + index);
    // Deleting the selected item leaves nothing selected; deleting one above it shifts the index
    // down so that the same item stays selected. No notification is sent.
    if (state.selected == index) state.selected = LB_ERR;
    else if (state.selected > index) --state.selected;
    // Fewer items can leave the top too far down, so the present top is clamped again and the
    // scroll bar brought up to date.
    SetTop(hwnd, state, state.top);
    Redraw(hwnd);
    return Count(state);
}

void ResetContent(HWND hwnd, ListBoxState& state)
{
    state.items.clear();
    state.selected = LB_ERR;
    state.top = 0;
    UpdateScrollBar(hwnd, state);
    Redraw(hwnd);
}

// Cuts the text to the prefix's length, so that lstrcmpi can compare the two whole. An empty
// prefix matches any item.
bool StartsWith(const std::string& text, LPCSTR prefix)
{
    size_t n = std::string(prefix).size();
    if (n > text.size()) return false;
    std::string head = text.substr(0, n);
    return lstrcmpi(head.c_str(), prefix) == 0;
}

// The first item after start (-1: from the top), wrapping round, that begins with the
// text of lParam in any letter case; in a list without strings, whose data is lParam.
int FindString(HWND hwnd, const ListBoxState& state, int start, LPARAM lParam)
{
    int count = Count(state);
    if (count == 0) return LB_ERR;
    if (!Valid(state, start)) start = -1;
    bool strings = HasStrings(hwnd);
    // The start item itself is tried last: with four items and start 2 the order is 3, 0, 1, 2.
    // With start -1 the first step gives index 0.
    for (int step = 1; step <= count; ++step) {
        int index = (start + step) % count;
        const ListItem& item = state.items[index];
        if (strings ? StartsWith(item.text, TextArg(lParam)) : item.data == static_cast<DWORD>(lParam)) return index;
    }
    return LB_ERR;
}

// An item without text reads as its four bytes of data.
LRESULT TextLength(HWND hwnd, const ListBoxState& state, int index)
{
    if (!Valid(state, index)) return LB_ERR;
    return HasStrings(hwnd) ? static_cast<LRESULT>(state.items[index].text.size()) : sizeof(DWORD);
}

LRESULT CopyItemText(HWND hwnd, const ListBoxState& state, int index, LPSTR buffer)
{
    if (!Valid(state, index)) return LB_ERR;
    const ListItem& item = state.items[index];
    if (!HasStrings(hwnd)) {
        if (buffer) std::memcpy(buffer, &item.data, sizeof item.data);
        return sizeof item.data;
    }
    // Copies the terminating null as well, so the buffer needs one byte more than LB_GETTEXTLEN
    // reports: "abc" writes 4 bytes and returns 3. Data, in a list without strings, is written
    // without a terminator.
    if (buffer) std::copy(item.text.c_str(), item.text.c_str() + item.text.size() + 1, buffer);
    return static_cast<LRESULT>(item.text.size());
}

// A list of fixed height has one height for every item; a new font leaves it to the owner's.
LRESULT SetItemHeight(HWND hwnd, ListBoxState& state, int index, int height)
{
    if (height <= 0 || height > kLargestItemHeight) return LB_ERR;
    if (VariableHeight(hwnd)) {
        if (!Valid(state, index)) return LB_ERR;
        state.items[index].height = height;
    } else {
        state.itemHeight = height;
    }
    // Taller or shorter items change how many make a page, so the top and the scroll range are
    // worked out again.
    SetTop(hwnd, state, state.top);
    Redraw(hwnd);
    return 0;
}

// ---------------------------------------------------------------- input

void MoveSelectionBy(HWND hwnd, ListBoxState& state, WPARAM key)
{
    int count = Count(state);
    if (count == 0) return;
    // One item less than a page, so that one item of the old page stays in view: with five
    // visible, Page Down goes from item 2 to item 6.
    int page = std::max(1, VisibleCount(hwnd, state) - 1);
    int current = state.selected;
    int next = current;
    switch (key) {
    // With nothing selected, the arrow and page keys all start at the first item.
    case VK_UP: next = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: next = current < 0 ? 0 : current + 1; break;
    case VK_PRIOR: next = current < 0 ? 0 : current - page; break;
    case VK_NEXT: next = current < 0 ? 0 : current + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return;
    }
    // Brings a step past either end back to the end item. If that is the present item, as with Up
    // on item 0, nothing changes and no notification goes out.
    next = std::clamp(next, 0, count - 1);
    if (next == current) return;
    Select(hwnd, state, next);
    NotifySelection(hwnd, state, LBN_SELCHANGE);
}

// Typing a letter moves to the next item that begins with it.
void TypeAhead(HWND hwnd, ListBoxState& state, WPARAM character)
{
    // Control characters and the space are left out, and a list without strings has no text to
    // search.
    if (character <= ' ' || character > 0xFF || !HasStrings(hwnd)) return;
    char prefix[2] = {static_cast<char>(character), '\0'};
    // The search starts after the selected item, so typing the same letter again walks through the
    // items that begin with it and wraps round. If the selected item is the only match, it is
    // found last and nothing is sent.
    int index = FindString(hwnd, state, state.selected, reinterpret_cast<LPARAM>(prefix));
    if (index == LB_ERR || index == state.selected) return;
    Select(hwnd, state, index);
    NotifySelection(hwnd, state, LBN_SELCHANGE);
}

// The item under a point of the client area; above or below the items, the neighbour
// just outside the visible ones, so that dragging scrolls.
int ItemAt(HWND hwnd, ListBoxState& state, int y)
{
    RECT area = ItemArea(hwnd, state);
    int index = state.top - 1;
    if (y >= area.top) {
        int last = state.top + VisibleCount(hwnd, state);
        index = state.top;
        // With top 3, five items visible and items 10 high, y 25 gives item 5. A y far below stops
        // at item 8, and selecting that scrolls the list by one. In a list of three items with
        // empty space beneath, the clamp turns a point there into item 2.
        for (int bottom = area.top + HeightOf(hwnd, state, index); y >= bottom && index < last;)
            bottom += HeightOf(hwnd, state, ++index);
    }
    return std::clamp(index, 0, Count(state) - 1);
}

bool InItemArea(HWND hwnd, const ListBoxState& state, LPARAM lParam)
{
    RECT area = ItemArea(hwnd, state);
    POINT pt{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return PtInRect(&area, pt);
}

// Uses only the vertical position, so a drag that strays sideways out of the list goes on
// selecting.
void FollowPointer(HWND hwnd, ListBoxState& state, LPARAM lParam)
{
    if (Count(state) == 0) return;
    Select(hwnd, state, ItemAt(hwnd, state, static_cast<int16_t>(HIWORD(lParam))));
}

// A dropped list holds the pointer: a press on its scroll bar goes to the bar, which takes
// the pointer until it ends scrolling; a press outside the list closes it.
void PressDropped(HWND hwnd, ListBoxState& state, UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT pt{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    RECT client;
    GetClientRect(hwnd, &client);
    if (!PtInRect(&client, pt)) {
        Notify(hwnd, LBN_SELCANCEL, state.combo);
        return;
    }
    if (ScrollBarShown(state) && !InItemArea(hwnd, state, lParam)) {
        // The point goes by way of the screen into the bar's own coordinates, since the message
        // came to the list, which holds the capture.
        ClientToScreen(hwnd, &pt);
        ScreenToClient(state.scrollBar, &pt);
        SendMessage(state.scrollBar, msg, wParam, MAKELPARAM(pt.x, pt.y));
        return;
    }
    FollowPointer(hwnd, state, lParam);
}

// Notifies even if the selection did not change on release, because following the pointer over the
// open list has usually selected the item already.
void ReleaseDropped(HWND hwnd, ListBoxState& state, LPARAM lParam)
{
    if (InItemArea(hwnd, state, lParam) && Count(state) > 0) {
        FollowPointer(hwnd, state, lParam);
        Notify(hwnd, LBN_SELCHANGE, state.combo);
    }
}

void Press(HWND hwnd, ListBoxState& state, LPARAM lParam)
{
    HWND focusTarget = state.combo ? state.combo : hwnd;
    // In a combo box the focus belongs to the combo box or a child such as its edit box; if either
    // has it already, it stays where it is.
    if (GetFocus() != focusTarget && !IsChild(focusTarget, GetFocus())) SetFocus(focusTarget);
    if (!InItemArea(hwnd, state, lParam)) return;
    state.tracking = true;
    // Noted before FollowPointer selects the item under the pointer, or Release would see no
    // difference.
    state.selectedAtPress = state.selected;
    SetCapture(hwnd);
    FollowPointer(hwnd, state, lParam);
}

void Release(HWND hwnd, ListBoxState& state)
{
    if (!state.tracking) return;
    // Cleared before the notification: if the parent moves the focus away while handling it,
    // FocusChanged calls Release again, which then returns here at once instead of notifying
    // twice.
    state.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (state.selected != state.selectedAtPress) NotifySelection(hwnd, state, LBN_SELCHANGE);
}

// Losing the focus ends a drag as letting the button go would, with its notification. The focus
// flag is stored first so that the redraw shows the new state, and the parent is told last.
void FocusChanged(HWND hwnd, ListBoxState& state, bool focused)
{
    state.focused = focused;
    if (!focused) Release(hwnd, state);
    if (OwnerDraw(hwnd)) RedrawOwnerItem(hwnd, state, state.selected, ODA_FOCUS);
    else Redraw(hwnd);
    Notify(hwnd, focused ? LBN_SETFOCUS : LBN_KILLFOCUS, NotifyTarget(state));
}

// The first click has normally selected the item, so LBN_SELCHANGE is sent here only if the second
// landed on another one, and before LBN_DBLCLK. Tracking is not started, so the button coming up
// afterwards does nothing.
void DoubleClick(HWND hwnd, ListBoxState& state, LPARAM lParam)
{
    if (!InItemArea(hwnd, state, lParam) || Count(state) == 0) return;
    int before = state.selected;
    FollowPointer(hwnd, state, lParam);
    if (state.selected != before) NotifySelection(hwnd, state, LBN_SELCHANGE);
    NotifySelection(hwnd, state, LBN_DBLCLK);
}

// In the 16-bit form of WM_VSCROLL the code is wParam and the thumb's position the low word of
// lParam. The cases pass unchecked positions on, as SetTop clamps them.
void Scrolled(HWND hwnd, ListBoxState& state, WPARAM code, LPARAM lParam)
{
    int page = std::max(1, VisibleCount(hwnd, state) - 1);
    switch (code) {
    case SB_LINEUP: SetTop(hwnd, state, state.top - 1); break;
    case SB_LINEDOWN: SetTop(hwnd, state, state.top + 1); break;
    case SB_PAGEUP: SetTop(hwnd, state, state.top - page); break;
    case SB_PAGEDOWN: SetTop(hwnd, state, state.top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(hwnd, state, static_cast<int16_t>(LOWORD(lParam))); break;
    case SB_TOP: SetTop(hwnd, state, 0); break;
    case SB_BOTTOM: SetTop(hwnd, state, LargestTop(hwnd, state)); break;
    case SB_ENDSCROLL:
        // The bar took the pointer while it scrolled. An open list takes it back, or it would miss
        // the next press outside and stay open.
        if (state.dropped) SetCapture(hwnd);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- painting

void PaintListBox(HWND hwnd, ListBoxState& state)
{
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client;
    GetClientRect(hwnd, &client);
    ControlBackground background(hwnd, dc, CTLCOLOR_LISTBOX);
    // The whole client area is filled before the clip is narrowed to the items; WM_ERASEBKGND
    // leaves the background to this line.
    FillRect(dc, &client, background.brush());
    RECT area = ItemArea(hwnd, state);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SelectGuard font(dc, FontOrSystem(state.font));
    bool owned = OwnerDraw(hwnd);
    SetBkMode(dc, TRANSPARENT);
    // Read after ControlBackground has asked the parent, so that a text colour the parent set on
    // the DC is used for the plain items.
    COLORREF textColor = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    UINT format = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (StyleOf(hwnd) & LBS_USETABSTOPS) format |= DT_EXPANDTABS;
    // The height of the current item is added to y before the index moves on; the other way round,
    // a variable list would space items by their neighbours' heights. An item cut off at the
    // bottom is still drawn and clipped.
    for (int index = state.top, y = area.top; index < Count(state) && y < area.bottom;
         y += HeightOf(hwnd, state, index), ++index) {
        RECT item = MakeRect(area.left, y, area.right, y + HeightOf(hwnd, state, index));
        if (owned) {
            DrawOwnerItem(hwnd, state, dc, index, item, ODA_DRAWENTIRE);
            continue;
        }
        bool selected = index == state.selected;
        if (selected) FillSolid(dc, item, GetSysColor(COLOR_HIGHLIGHT));
        // Set anew for each item, since the selected one leaves the highlight's text colour on the
        // DC.
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
        RECT text = item;
        text.left = static_cast<int16_t>(text.left + kTextIndent);
        const std::string& s = state.items[index].text;
        DrawText(dc, s.c_str(), static_cast<int>(s.size()), &text, format);
        if (selected && state.focused) DrawFocusRect(dc, &item);
    }
}

void StartListBox(HWND hwnd)
{
    auto state = ListBoxes.Create(hwnd);
    // Taken and cleared in one step before any message goes to the owner or another window is
    // made, so that a list box created meanwhile is not mistaken for the combo box's.
    state->combo = std::exchange(CreatingForCombo, 0);
    // A fixed owner-draw list is measured once, here, before it has items, so index and data are
    // 0. A variable list asks for each item in InsertAt.
    if (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) state->itemHeight = MeasureItem(hwnd, *state, 0, 0);
    // Made without WS_VISIBLE and with no size; UpdateScrollBar places and shows it once the items
    // overflow.
    if (StyleOf(hwnd) & WS_VSCROLL)
        state->scrollBar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd,
                                          static_cast<HMENU>(kScrollBarId), GetWindowWord(hwnd, GWW_HINSTANCE),
                                          nullptr);
}

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        StartListBox(hwnd);
        return 0;
    }
    auto found = ListBoxes.Find(hwnd);
    // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    if (!found) return DefWindowProc(hwnd, msg, wParam, lParam);
    ListBoxState& state = *found;
    switch (msg) {
    case WM_NCDESTROY:
        // Only the table's reference goes; found keeps the state alive until this call returns.
        ListBoxes.Remove(hwnd);
        break;
    case WM_PAINT:
        PaintListBox(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // A taller list may show more items from a lower top, and the bar must follow the new
        // size.
        SetTop(hwnd, state, state.top);
        Redraw(hwnd);
        return 0;
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    case WM_SETFONT:
        state.font = static_cast<HFONT>(wParam);
        // An owner-draw list keeps the height its owner gave; any other is measured again in the
        // new font.
        if (!OwnerDraw(hwnd)) state.itemHeight = 0;
        SetTop(hwnd, state, state.top);
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return state.font;
    case WM_GETDLGCODE:
        // Tells a dialog to leave the arrow keys and characters to the list, for MoveSelectionBy
        // and TypeAhead.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        FocusChanged(hwnd, state, msg == WM_SETFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        if (state.dropped) PressDropped(hwnd, state, msg, wParam, lParam);
        else Press(hwnd, state, lParam);
        return 0;
    case WM_MOUSEMOVE:
        // An open list follows the pointer with no button down, but only over its items; a pressed
        // one follows it anywhere, which lets a drag scroll.
        if (state.tracking || (state.dropped && InItemArea(hwnd, state, lParam))) FollowPointer(hwnd, state, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (state.dropped) ReleaseDropped(hwnd, state, lParam);
        else Release(hwnd, state);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a quick pair counts as an ordinary press in an open list, so fast
        // clicks on the scroll bar reach it as WM_LBUTTONDOWN.
        if (state.dropped) PressDropped(hwnd, state, WM_LBUTTONDOWN, wParam, lParam);
        else DoubleClick(hwnd, state, lParam);
        return 0;
    case WM_CANCELMODE:
        Release(hwnd, state);
        return 0;
    case WM_KEYDOWN:
        MoveSelectionBy(hwnd, state, wParam);
        return 0;
    case WM_CHAR:
        TypeAhead(hwnd, state, wParam);
        return 0;
    case WM_VSCROLL:
        Scrolled(hwnd, state, wParam, lParam);
        return 0;

    case LB_ADDSTRING:
        return AddString(hwnd, state, lParam);
    case LB_INSERTSTRING: {
        int index = IndexArg(wParam);
        if (index == -1) index = Count(state);
        // An index equal to the count is valid here, unlike in the other messages, and appends the
        // item.
        if (index < 0 || index > Count(state)) return LB_ERR;
        return InsertAt(hwnd, state, index, lParam);
    }
    case LB_DELETESTRING:
        return DeleteString(hwnd, state, IndexArg(wParam));
    case LB_RESETCONTENT:
        ResetContent(hwnd, state);
        return 0;
    case LB_GETCOUNT:
        return Count(state);
    case LB_GETCURSEL:
        return state.selected;
    case LB_SETCURSEL: {
        int index = IndexArg(wParam);
        Select(hwnd, state, index);
        // Clearing the selection with -1 therefore also returns LB_ERR.
        return Valid(state, index) ? index : LB_ERR;
    }
    case LB_GETSEL: {
        int index = IndexArg(wParam);
        return Valid(state, index) ? (index == state.selected ? 1 : 0) : LB_ERR;
    }
    case LB_GETTEXT:
        return CopyItemText(hwnd, state, IndexArg(wParam), reinterpret_cast<LPSTR>(lParam));
    case LB_GETTEXTLEN:
        return TextLength(hwnd, state, IndexArg(wParam));
    case LB_FINDSTRING:
        return FindString(hwnd, state, IndexArg(wParam), lParam);
    case LB_SELECTSTRING: {
        int index = FindString(hwnd, state, IndexArg(wParam), lParam);
        // Without a match the old selection stays.
        if (index != LB_ERR) Select(hwnd, state, index);
        return index;
    }
    case LB_GETITEMDATA: {
        int index = IndexArg(wParam);
        return Valid(state, index) ? static_cast<LRESULT>(state.items[index].data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        int index = IndexArg(wParam);
        if (!Valid(state, index)) return LB_ERR;
        state.items[index].data = static_cast<DWORD>(lParam);
        return 0;
    }
    case LB_SETITEMHEIGHT:
        return SetItemHeight(hwnd, state, IndexArg(wParam), static_cast<int16_t>(LOWORD(lParam)));
    case LB_GETITEMHEIGHT: {
        int index = IndexArg(wParam);
        if (VariableHeight(hwnd) && !Valid(state, index)) return LB_ERR;
        return HeightOf(hwnd, state, index);
    }
    case LB_GETTOPINDEX:
        return state.top;
    case LB_SETTOPINDEX: {
        int index = IndexArg(wParam);
        if (!Valid(state, index)) return LB_ERR;
        SetTop(hwnd, state, index);
        return 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

HWND CreateComboList(HWND combo, HWND parent, DWORD style, WORD id)
{
    CreatingForCombo = combo;
    HWND list = CreateWindowEx(0, "LISTBOX", "", style, 0, 0, 0, 0, parent, static_cast<HMENU>(id),
                               GetWindowWord(combo, GWW_HINSTANCE), nullptr);
    // StartListBox normally clears this already; if creation failed before WM_CREATE, the next
    // ordinary list box would otherwise take itself for this combo box's list.
    CreatingForCombo = 0;
    return list;
}

bool ListHasStrings(HWND list) { return HasStrings(list); }

void SetListDropped(HWND list, bool dropped)
{
    auto state = ListBoxes.Find(list);
    if (!state) return;
    // Stored before the capture is released, so that an SB_ENDSCROLL arriving as the list closes
    // does not take the pointer back.
    state->dropped = dropped;
    // Holding the capture brings presses outside the list here, where PressDropped turns them into
    // LBN_SELCANCEL. On closing, the capture is given up if the list or its bar has it, and left
    // alone if another window does.
    if (dropped) SetCapture(list);
    else if (GetCapture() == list || GetCapture() == state->scrollBar) ReleaseCapture();
}

// Gives 0 for a window that has no list box state.
int ListItemHeight(HWND list)
{
    auto state = ListBoxes.Find(list);
    return state ? ItemHeight(list, *state) : 0;
}

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; without it LBN_DBLCLK would not be
// sent.
void RegisterListBoxClass() { RegisterControlClass("LISTBOX", ListBoxWndProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace platform::controls
