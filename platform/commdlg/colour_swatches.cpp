// The colour list of the font dialog. Our combo box draws only text, so the swatches are
// painted over its field and over the items of its dropped list after they paint.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/commdlg/common_dialogs.h"
#include "platform/commdlg/font_dialog_parts.h"
#include "platform/user/controls/control_common.h"
#include "platform/user/controls/face.h"
#include "platform/user/window.h"

namespace platform::commdlg {

// A colour's index here is also its item index in the combo box: FillLists adds the names in this
// order to a box without CBS_SORT, and PaintItem and ChosenColour look the colour up by that
// index. Sorting the box would pair names with the wrong colours.
const NamedColour kColours[16] = {
    {"Black", RGB(0, 0, 0)},         {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},     {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},      {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},         {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},        {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

// Takes the smallest squared distance over red, green and blue. RGB(200, 0, 0) is 72 * 72 = 5184
// from Maroon and 55 * 55 = 3025 from Red, so the result is 9, Red.
size_t NearestColour(COLORREF colour)
{
    auto distance = [colour](COLORREF other) {
        const int r = GetRValue(colour) - GetRValue(other), g = GetGValue(colour) - GetGValue(other),
                  b = GetBValue(colour) - GetBValue(other);
        return r * r + g * g + b * b;
    };
    size_t nearest = 0;
    // The strict comparison keeps the earlier entry on a tie: RGB(64, 0, 0) is as far from Black
    // as from Maroon and gives Black.
    for (size_t i = 1; i < std::size(kColours); ++i)
        if (distance(kColours[i].colour) < distance(kColours[nearest].colour)) nearest = i;
    return nearest;
}

namespace {

constexpr int kMargin = 2;
// Sizes the text buffers in FindDroppedList; a longer item cannot be a colour name and is not
// fetched.
constexpr LRESULT kLongestName = 15;   // of the colour names

struct Painted {
    WNDPROC original = nullptr;
    // SwatchProc only tests whether this is set: zero means that the window is the combo box
    // itself.
    HWND combo = 0;   // for the dropped list: whose items it shows
};

// Subclass adds an entry, and SwatchProc removes it when the window is destroyed.
std::unordered_map<HWND, Painted> Subclassed;

// One item: the swatch with a black frame, then the name, selected items inverted.
void PaintItem(HDC dc, const RECT& item, int index, bool selected)
{
    using namespace controls;
    // Filled before the index is checked, so that an index of -1, no selection, still clears the
    // field.
    FillSolid(dc, item, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (index < 0 || index >= static_cast<int>(std::size(kColours))) return;
    const int height = item.bottom - item.top;
    // One and a half times as wide as the item is high: an item 16 high starting at 0 has its
    // swatch from 2 to 26, and its text from 30.
    RECT swatch = MakeRect(item.left + kMargin, item.top + kMargin, item.left + kMargin + height * 3 / 2,
                           item.bottom - kMargin);
    FrameSolid(dc, swatch, kBlack);
    RECT inside = swatch;
    InflateRect(&inside, -1, -1);
    FillSolid(dc, inside, kColours[index].colour);
    RECT text = item;
    text.left = static_cast<int16_t>(swatch.right + kMargin * 2);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawText(dc, kColours[index].name, -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The combo box's field lies left of its button, inside a one-pixel frame and a
// one-pixel gap.
void PaintField(HWND combo)
{
    controls::WindowDC dc(combo);
    if (!dc.dc()) return;
    RECT client;
    GetClientRect(combo, &client);
    // The button overlaps the field's frame by one pixel, hence the + 1. With a client width of
    // 100 and a button of 16 the right edge is 85, and 83 after the inset below.
    RECT field = controls::MakeRect(0, 0, client.right - GetSystemMetrics(SM_CXVSCROLL) + 1, client.bottom);
    InflateRect(&field, -2, -2);
    if (IsRectEmpty(&field)) return;
    controls::SelectGuard font(dc.dc(), FontOf(combo));
    // While the list is dropped the highlight belongs to the list, so the field is drawn plain.
    const bool highlighted = GetFocus() == combo && !SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0);
    PaintItem(dc.dc(), field, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)), highlighted);
    if (highlighted) DrawFocusRect(dc.dc(), &field);
}

void PaintListItems(HWND list)
{
    controls::WindowDC dc(list);
    if (!dc.dc()) return;
    RECT area;
    GetClientRect(list, &area);
    HWND bar = GetWindow(list, GW_CHILD);
    // The list's child window is taken to be its scroll bar; the items stop short of it so that
    // they do not paint over it.
    if (bar && IsWindowVisible(bar))
        area.right = static_cast<int16_t>(std::max<int>(0, area.right - GetSystemMetrics(SM_CXVSCROLL) + 1));
    controls::SelectGuard font(dc.dc(), FontOf(list));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc.dc(), &metrics);
    // Rows are taken to be one text height each. If the list box spaced its items otherwise, the
    // swatches would land on the wrong rows.
    const int height = std::max<int>(1, metrics.tmHeight);
    // The last row may be only partly visible and must not draw past the list.
    IntersectClipRect(dc.dc(), area.left, area.top, area.right, area.bottom);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    const int selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    for (int index = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)), y = area.top;
         index < count && y < area.bottom; ++index, y += height)
        PaintItem(dc.dc(), controls::MakeRect(area.left, y, area.right, y + height), index, index == selected);
}

LRESULT SwatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto it = Subclassed.find(hwnd);
    if (it == Subclassed.end()) return DefWindowProc(hwnd, msg, wParam, lParam);
    // A copy, because the entry may be erased on the next line while the original procedure is
    // still to be called.
    const Painted painted = it->second;
    if (msg == WM_NCDESTROY) Subclassed.erase(it);
    const LRESULT result = CallWindowProc(painted.original, hwnd, msg, wParam, lParam);
    // The original procedure paints first, or its text would cover the swatches. It may also have
    // destroyed the window, hence the check.
    if (msg == WM_PAINT && IsWindow(hwnd)) {
        if (painted.combo) PaintListItems(hwnd);
        else PaintField(hwnd);
    }
    return result;
}

void Subclass(HWND hwnd, HWND combo)
{
    const LONG original = SetWindowLong(hwnd, GWL_WNDPROC, ProcToken(SwatchProc));
    if (WNDPROC proc = ProcFromToken(original)) Subclassed[hwnd] = Painted{proc, combo};
}

// The combo box's dropped list is a child of the dialog; it is the list whose items are
// the combo box's.
HWND FindDroppedList(HWND dialog, HWND combo)
{
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (HWND list = GetWindow(dialog, GW_CHILD); list; list = GetWindow(list, GW_HWNDNEXT)) {
        char name[16] = {};
        if (!GetClassName(list, name, sizeof name) || lstrcmpi(name, "LISTBOX")) continue;
        if (SendMessage(list, LB_GETCOUNT, 0, 0) != count) continue;
        bool same = true;
        for (LRESULT i = 0; i < count && same; ++i) {
            const auto index = static_cast<WPARAM>(i);
            const LRESULT length = SendMessage(list, LB_GETTEXTLEN, index, 0);
            std::string item(kLongestName + 1, '\0'), listed(kLongestName + 1, '\0');
            // The lengths are checked before fetching, because neither text message takes a buffer
            // size.
            same = length >= 0 && length <= kLongestName &&
                   SendMessage(combo, CB_GETLBTEXTLEN, index, 0) == length;
            if (!same) break;
            SendMessage(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
            SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(listed.data()));
            // Both buffers have the same length and start zero-filled, so the unused ends compare
            // equal.
            same = item == listed;
        }
        if (same && !Subclassed.count(list)) return list;
    }
    return 0;
}

}  // namespace

void ShowColourSwatches(HWND dialog, HWND combo)
{
    // A second subclassing would record SwatchProc as its own original procedure, and each message
    // would then recurse without end.
    if (!IsWindow(combo) || Subclassed.count(combo)) return;
    // When no list matches, the field alone gets its swatch.
    if (HWND list = FindDroppedList(dialog, combo)) Subclass(list, combo);
    Subclass(combo, 0);
}

}  // namespace platform::commdlg
