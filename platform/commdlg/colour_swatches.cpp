// The colour box of the font dialog: the platform's sixteen colours, each drawn by the
// dialog as a framed swatch before its name.
#include <iterator>

#include "platform/commdlg/common_dialogs.h"
#include "platform/commdlg/font_dialog_parts.h"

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

RECT Rect(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

void Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace

void FillColourBox(HWND combo)
{
    for (const NamedColour& colour : kColours) {
        const LRESULT index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour.name));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(colour.colour));
    }
}

// The items are as tall as the dialog font, which the box gets once it is made.
BOOL MeasureColourItem(HWND dialog, MEASUREITEMSTRUCT& item)
{
    if (item.CtlType != ODT_COMBOBOX || item.CtlID != static_cast<UINT>(kFontColour)) return FALSE;
    HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, FontOf(dialog));
    TEXTMETRIC metrics{};
    if (GetTextMetrics(dc, &metrics) && metrics.tmHeight > 0) item.itemHeight = static_cast<UINT>(metrics.tmHeight);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return TRUE;
}

// Every action draws the whole item: the swatch with a black frame, then the name, a
// selected item inverted, and the focus rectangle in the focused field.
BOOL DrawColourItem(const DRAWITEMSTRUCT& item)
{
    if (item.CtlType != ODT_COMBOBOX || item.CtlID != static_cast<UINT>(kFontColour)) return FALSE;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    Fill(dc, r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID < std::size(kColours)) {
        const int height = r.bottom - r.top;
        const RECT swatch = Rect(r.left + kMargin, r.top + kMargin, r.left + kMargin + height * 3 / 2, r.bottom - kMargin);
        Frame(dc, swatch, RGB(0, 0, 0));
        RECT inside = swatch;
        InflateRect(&inside, -1, -1);
        Fill(dc, inside, static_cast<COLORREF>(item.itemData));
        RECT text = r;
        text.left = static_cast<int16_t>(swatch.right + kMargin * 2);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawText(dc, kColours[item.itemID].name, -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    return TRUE;
}

}  // namespace platform::commdlg
