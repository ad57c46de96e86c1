// COMBOBOX: an edit box over a list that is always shown (CBS_SIMPLE), an edit box with a
// list that drops down (CBS_DROPDOWN), or a selection field with a list that drops down
// (CBS_DROPDOWNLIST). The CB_ messages reach the list and the edit box; the combo box
// turns their notifications into its own CBN_ ones. An owner-draw combo box has its parent
// draw the items of its list and, in a drop-down list, the selection in its field.
#include <algorithm>

#include "platform/user/controls/combo_list.h"
#include "platform/user/controls/control_common.h"
#include "platform/user/controls/face.h"

namespace platform::controls {
namespace {

constexpr WORD kListId = 1000;
constexpr WORD kEditId = 1001;
constexpr int kFieldPadding = 6;   // the field's height beyond the font's
constexpr int kTextIndent = 2;

struct ComboState {
    HWND edit = 0;
    HWND list = 0;
    HFONT font = 0;
    int fieldHeight = 0;
    int fieldItemHeight = 0;   // set by CB_SETITEMHEIGHT for the field; 0: the font's
    int listHeight = 0;   // of the dropped list; a simple list takes what is left
    bool dropped = false;
    bool focused = false;        // a drop-down list combo box holds the focus itself
    bool settingEdit = false;    // the combo box itself is changing the edit box's text
    int selectedAtDrop = CB_ERR;
};

StateTable<ComboState> Combos;

DWORD ComboKind(HWND hwnd) { return StyleOf(hwnd) & 0x03; }
bool DropsDown(HWND hwnd) { return ComboKind(hwnd) != CBS_SIMPLE; }
bool OwnerDraw(HWND hwnd) { return (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

int Width(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return r.right;
}

RECT ButtonRect(HWND hwnd, const ComboState& state)
{
    int w = Width(hwnd);
    return MakeRect(std::max(0, w - ButtonWidth()), 0, w, state.fieldHeight);
}

RECT FieldRect(HWND hwnd, const ComboState& state)
{
    return MakeRect(0, 0, DropsDown(hwnd) ? ButtonRect(hwnd, state).left + 1 : Width(hwnd), state.fieldHeight);
}

int Selected(const ComboState& state) { return static_cast<int>(SendMessage(state.list, LB_GETCURSEL, 0, 0)); }

std::string ItemText(const ComboState& state, int index)
{
    if (!ListHasStrings(state.list)) return {};
    LRESULT length = SendMessage(state.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(state.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Puts the selected item's text into the edit box (selected whole), or shows it in the field.
void ShowSelection(HWND hwnd, ComboState& state)
{
    if (state.edit) {
        int index = Selected(state);
        std::string text = index == CB_ERR ? std::string() : ItemText(state, index);
        state.settingEdit = true;
        SetWindowText(state.edit, text.c_str());
        SendMessage(state.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        state.settingEdit = false;
    }
    Redraw(hwnd);
}

void Layout(HWND hwnd, ComboState& state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    RECT field = FieldRect(hwnd, state);
    if (state.edit) MoveWindow(state.edit, field.left, field.top, field.right - field.left, field.bottom - field.top, TRUE);
    if (!DropsDown(hwnd))
        MoveWindow(state.list, 0, state.fieldHeight - 1, client.right,
                   std::max(0, client.bottom - state.fieldHeight + 1), TRUE);
}

// A combo box with a drop-down list is as tall as its field; the height it was made with,
// less the field, is the dropped list's.
void MeasureField(HWND hwnd, ComboState& state, int madeHeight)
{
    state.fieldHeight = (state.fieldItemHeight ? state.fieldItemHeight : FontHeight(hwnd, state.font)) + kFieldPadding;
    if (!DropsDown(hwnd)) return;
    int itemHeight = std::max(1, ListItemHeight(state.list));
    state.listHeight = std::max(madeHeight - state.fieldHeight, itemHeight + 2);
    SetWindowPos(hwnd, 0, 0, 0, Width(hwnd), state.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CloseUp(HWND hwnd, ComboState& state, bool keep)
{
    if (!state.dropped) return;
    state.dropped = false;
    SetListDropped(state.list, false);
    ShowWindow(state.list, SW_HIDE);
    if (!keep) SendMessage(state.list, LB_SETCURSEL, static_cast<WPARAM>(state.selectedAtDrop), 0);
    Redraw(hwnd);
    Notify(hwnd, CBN_CLOSEUP);
}

// The list of an edit combo box follows what is typed: the first item that begins with
// the text is selected, and none when no item does.
void MatchListToEdit(ComboState& state)
{
    std::string text = WindowText(state.edit);
    LRESULT index = text.empty() ? CB_ERR
                                 : SendMessage(state.list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(state.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DropDown(HWND hwnd, ComboState& state)
{
    if (state.dropped || !DropsDown(hwnd) || !IsWindowEnabled(hwnd)) return;
    Notify(hwnd, CBN_DROPDOWN);
    if (!IsWindow(hwnd)) return;
    if (state.edit) MatchListToEdit(state);
    state.selectedAtDrop = Selected(state);
    // The list lies in the combo box's top-level window, in its client coordinates.
    HWND top = GetParent(state.list);
    RECT window, room;
    GetWindowRect(hwnd, &window);
    GetClientRect(top, &room);
    POINT corner{window.left, window.bottom}, upper{window.left, window.top};
    ScreenToClient(top, &corner);
    ScreenToClient(top, &upper);
    int width = window.right - window.left;
    int x = std::clamp<int>(corner.x, 0, std::max(0, room.right - width));
    int below = room.bottom - corner.y, above = upper.y;
    // It opens below, or above where only there is room, or on the roomier side cut to fit.
    int height = state.listHeight, y = corner.y;
    if (height > below && height <= above) y = upper.y - height;
    else if (height > below) {
        height = std::max(below, above);
        y = below >= above ? corner.y : upper.y - height;
    }
    SetWindowPos(state.list, HWND_TOP, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SendMessage(state.list, LB_SETCURSEL, static_cast<WPARAM>(state.selectedAtDrop), 0);
    state.dropped = true;
    SetListDropped(state.list, true);
    Redraw(hwnd);
}

void SelectionChanged(HWND hwnd, ComboState& state)
{
    ShowSelection(hwnd, state);
    state.selectedAtDrop = Selected(state);
    Notify(hwnd, CBN_SELCHANGE);
}

// LBN_SELCHANGE from the list: the user picked an item with the mouse.
void ListChose(HWND hwnd, ComboState& state)
{
    bool changed = !state.dropped || Selected(state) != state.selectedAtDrop;
    CloseUp(hwnd, state, true);
    if (changed) SelectionChanged(hwnd, state);
    else ShowSelection(hwnd, state);
}

void FromList(HWND hwnd, ComboState& state, WORD code)
{
    switch (code) {
    case LBN_SELCHANGE: ListChose(hwnd, state); break;
    case LBN_SELCANCEL: CloseUp(hwnd, state, false); break;
    case LBN_DBLCLK: Notify(hwnd, CBN_DBLCLK); break;
    default: break;
    }
}

void FromEdit(HWND hwnd, ComboState& state, WORD code)
{
    switch (code) {
    case EN_CHANGE:
        if (state.settingEdit) break;
        if (!DropsDown(hwnd) || state.dropped) MatchListToEdit(state);
        Notify(hwnd, CBN_EDITCHANGE);
        break;
    case EN_UPDATE:
        if (!state.settingEdit) Notify(hwnd, CBN_EDITUPDATE);
        break;
    case EN_SETFOCUS: Notify(hwnd, CBN_SETFOCUS); break;
    case EN_KILLFOCUS:
        // The list never takes the focus, so the edit box losing it means the combo box did.
        CloseUp(hwnd, state, false);
        Notify(hwnd, CBN_KILLFOCUS);
        break;
    default: break;
    }
}

void StepSelection(HWND hwnd, ComboState& state, WPARAM key)
{
    int count = static_cast<int>(SendMessage(state.list, LB_GETCOUNT, 0, 0));
    if (count == 0) return;
    int page = std::max(1, state.listHeight / std::max(1, ListItemHeight(state.list)) - 1);
    int current = Selected(state);
    int next = current;
    switch (key) {
    case VK_UP: next = current - 1; break;
    case VK_DOWN: next = current + 1; break;
    case VK_PRIOR: next = current - page; break;
    case VK_NEXT: next = current + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return;
    }
    next = current == CB_ERR ? 0 : std::clamp(next, 0, count - 1);
    if (next == current) return;
    SendMessage(state.list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
    SelectionChanged(hwnd, state);
}

void ToggleDropDown(HWND hwnd, ComboState& state)
{
    if (state.dropped) CloseUp(hwnd, state, true);
    else DropDown(hwnd, state);
}

void PressKey(HWND hwnd, ComboState& state, WPARAM key)
{
    switch (key) {
    case VK_F4: ToggleDropDown(hwnd, state); break;
    case VK_RETURN: CloseUp(hwnd, state, true); break;
    case VK_ESCAPE: CloseUp(hwnd, state, false); break;
    case VK_HOME:
    case VK_END:
        // In an edit combo box these move the caret; the edit box keeps them.
        if (!state.edit) StepSelection(hwnd, state, key);
        break;
    default: StepSelection(hwnd, state, key); break;
    }
}

// A drop-down list combo box moves to the next item that begins with a typed letter.
void TypeAhead(HWND hwnd, ComboState& state, WPARAM character)
{
    if (state.edit || character <= ' ' || character > 0xFF || !ListHasStrings(state.list)) return;
    char prefix[2] = {static_cast<char>(character), '\0'};
    LRESULT index = SendMessage(state.list, LB_FINDSTRING, static_cast<WPARAM>(Selected(state)),
                                reinterpret_cast<LPARAM>(prefix));
    if (index == CB_ERR || index == Selected(state)) return;
    SendMessage(state.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SelectionChanged(hwnd, state);
}

void Press(HWND hwnd, ComboState& state, LPARAM lParam)
{
    if (!DropsDown(hwnd)) return;
    POINT pt{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    RECT button = ButtonRect(hwnd, state);
    if (state.edit && !PtInRect(&button, pt)) return;
    if (GetFocus() != hwnd && !IsChild(hwnd, GetFocus())) SetFocus(hwnd);
    DropDown(hwnd, state);
}

void PaintCombo(HWND hwnd, const ComboState& state)
{
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client;
    GetClientRect(hwnd, &client);
    ControlBackground background(hwnd, dc, CTLCOLOR_EDIT);
    FillRect(dc, &client, background.brush());
    if (!DropsDown(hwnd)) return;
    bool enabled = IsWindowEnabled(hwnd);
    RECT button = ButtonRect(hwnd, state);
    FrameSolid(dc, button, kBlack);
    RECT face = button;
    InflateRect(&face, -1, -1);
    DrawFace(dc, face, false, 1);
    DrawArrow(dc, face, ArrowDirection::Down, enabled ? kBlack : GetSysColor(COLOR_GRAYTEXT));
    if (state.edit) return;

    RECT field = FieldRect(hwnd, state);
    FrameSolid(dc, field, kBlack);
    InflateRect(&field, -1, -1);
    int index = Selected(state);
    bool highlighted = state.focused && !state.dropped;
    RECT inside = field;
    InflateRect(&inside, -1, -1);
    SelectGuard font(dc, FontOrSystem(state.font));
    if (OwnerDraw(hwnd)) {
        // The field of a bordered combo box reaches under the border; the owner's item ends
        // above it, inside the gap.
        RECT item = inside;
        item.bottom = static_cast<int16_t>(std::min<int>(item.bottom, client.bottom - 2));
        IntersectClipRect(dc, item.left, item.top, item.right, item.bottom);
        UINT itemState = (highlighted ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        auto data = static_cast<DWORD>(index == CB_ERR ? 0 : SendMessage(state.list, LB_GETITEMDATA, index, 0));
        DrawItemForOwner({ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(index), ODA_DRAWENTIRE,
                          itemState, hwnd, dc, item, data});
        return;
    }
    std::string text = index == CB_ERR ? std::string() : ItemText(state, index);
    if (highlighted) FillSolid(dc, inside, GetSysColor(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                              : highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
    RECT textRect = inside;
    textRect.left = static_cast<int16_t>(textRect.left + kTextIndent);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (highlighted) DrawFocusRect(dc, &inside);
}

bool StartCombo(HWND hwnd, const CREATESTRUCT* create)
{
    auto found = Combos.Create(hwnd);
    ComboState& state = *found;
    DWORD style = StyleOf(hwnd);
    HINSTANCE instance = GetWindowWord(hwnd, GWW_HINSTANCE);
    DWORD listStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | ((style & CBS_SORT) ? LBS_SORT : 0) |
                      (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) |
                      ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0);
    if (DropsDown(hwnd)) {
        // A list that drops down is a child of the top-level window, above its other
        // controls while down: a window of its own would take the focus from the dialog
        // on a desktop with a window manager. It has no id, so no control of the
        // dialog's is mistaken for it.
        HWND top = hwnd;
        while (StyleOf(top) & WS_CHILD) top = GetParent(top);
        state.list = CreateComboList(hwnd, top, listStyle, 0);
    } else {
        state.list = CreateComboList(hwnd, hwnd, WS_VISIBLE | listStyle, kListId);
    }
    if (!state.list) return false;
    if (ComboKind(hwnd) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        state.edit = CreateWindowEx(0, "EDIT", create && create->lpszName ? create->lpszName : "", editStyle, 0, 0,
                                    0, 0, hwnd, static_cast<HMENU>(kEditId), instance, nullptr);
        if (!state.edit) return false;
    }
    MeasureField(hwnd, state, create ? create->cy : 0);
    Layout(hwnd, state);
    return true;
}

void SetFont(HWND hwnd, ComboState& state, HFONT font, bool redraw)
{
    state.font = font;
    if (state.edit) SendMessage(state.edit, WM_SETFONT, font, FALSE);
    SendMessage(state.list, WM_SETFONT, font, FALSE);
    MeasureField(hwnd, state, state.fieldHeight + state.listHeight);
    Layout(hwnd, state);
    if (redraw) Redraw(hwnd);
}

// WM_SETTEXT on a drop-down list combo box selects the item with exactly that text.
LRESULT SetText(HWND hwnd, ComboState& state, LPCSTR text)
{
    if (state.edit) {
        state.settingEdit = true;
        SetWindowText(state.edit, text ? text : "");
        state.settingEdit = false;
        return TRUE;
    }
    LRESULT index = SendMessage(state.list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (index == CB_ERR || lstrcmpi(ItemText(state, static_cast<int>(index)).c_str(), text ? text : "") != 0)
        return CB_ERR;
    SendMessage(state.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Redraw(hwnd);
    return TRUE;
}

LRESULT GetText(const ComboState& state, WPARAM size, LPSTR buffer)
{
    if (state.edit) return SendMessage(state.edit, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer));
    if (!buffer || size == 0) return 0;
    int index = Selected(state);
    std::string text = index == CB_ERR ? std::string() : ItemText(state, index);
    size_t count = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = '\0';
    return static_cast<LRESULT>(count);
}

// CB_GETITEMHEIGHT and CB_SETITEMHEIGHT with -1: the height of the field inside its padding.
LRESULT FieldItemHeight(HWND hwnd, ComboState& state, UINT msg, LPARAM lParam)
{
    if (msg == CB_GETITEMHEIGHT) return state.fieldHeight - kFieldPadding;
    int height = static_cast<int16_t>(LOWORD(lParam));
    if (height <= 0 || height > kLargestItemHeight) return CB_ERR;
    state.fieldItemHeight = height;
    MeasureField(hwnd, state, state.fieldHeight + state.listHeight);
    Layout(hwnd, state);
    Redraw(hwnd);
    return 0;
}

// The CB_ message that is the list's LB_ message, and whether it changes the selection.
bool ListMessageFor(UINT msg, UINT& listMsg, bool& selects)
{
    selects = false;
    switch (msg) {
    case CB_ADDSTRING: listMsg = LB_ADDSTRING; return true;
    case CB_INSERTSTRING: listMsg = LB_INSERTSTRING; return true;
    case CB_DELETESTRING: listMsg = LB_DELETESTRING; return true;
    case CB_GETCOUNT: listMsg = LB_GETCOUNT; return true;
    case CB_GETCURSEL: listMsg = LB_GETCURSEL; return true;
    case CB_GETLBTEXT: listMsg = LB_GETTEXT; return true;
    case CB_GETLBTEXTLEN: listMsg = LB_GETTEXTLEN; return true;
    case CB_FINDSTRING: listMsg = LB_FINDSTRING; return true;
    case CB_GETITEMDATA: listMsg = LB_GETITEMDATA; return true;
    case CB_SETITEMDATA: listMsg = LB_SETITEMDATA; return true;
    case CB_GETITEMHEIGHT: listMsg = LB_GETITEMHEIGHT; return true;
    case CB_SETITEMHEIGHT: listMsg = LB_SETITEMHEIGHT; return true;
    case CB_SETCURSEL: listMsg = LB_SETCURSEL; selects = true; return true;
    case CB_SELECTSTRING: listMsg = LB_SELECTSTRING; selects = true; return true;
    default: return false;
    }
}

LRESULT ComboWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) return StartCombo(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam)) ? 0 : -1;
    auto found = Combos.Find(hwnd);
    if (!found) return DefWindowProc(hwnd, msg, wParam, lParam);
    ComboState& state = *found;
    UINT listMsg;
    bool selects;
    if ((msg == CB_GETITEMHEIGHT || msg == CB_SETITEMHEIGHT) && static_cast<int16_t>(wParam) == -1)
        return FieldItemHeight(hwnd, state, msg, lParam);
    if (ListMessageFor(msg, listMsg, selects)) {
        LRESULT result = SendMessage(state.list, listMsg, wParam, lParam);
        // CB_SETCURSEL -1 empties the field; a CB_SELECTSTRING that finds nothing leaves it.
        if (selects && (msg == CB_SETCURSEL || result != CB_ERR)) ShowSelection(hwnd, state);
        return result;
    }
    switch (msg) {
    case WM_DESTROY:
        // A list that drops down is not the combo box's child: it goes with its combo box.
        if (DropsDown(hwnd) && state.list) DestroyWindow(state.list);
        state.list = 0;
        break;
    case WM_NCDESTROY:
        Combos.Remove(hwnd);
        break;
    case WM_PAINT:
        PaintCombo(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Layout(hwnd, state);
        Redraw(hwnd);
        return 0;
    case WM_ENABLE:
        if (state.edit) EnableWindow(state.edit, wParam);
        EnableWindow(state.list, wParam);
        if (!wParam) CloseUp(hwnd, state, false);
        Redraw(hwnd);
        return 0;
    case WM_SETFONT:
        SetFont(hwnd, state, static_cast<HFONT>(wParam), LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT:
        return state.font;
    case WM_SETTEXT:
        return SetText(hwnd, state, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
        return GetText(state, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
        if (state.edit) return SendMessage(state.edit, WM_GETTEXTLENGTH, 0, 0);
        return static_cast<LRESULT>(ItemText(state, Selected(state)).size());
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        if (state.edit) {
            SetFocus(state.edit);
            return 0;
        }
        state.focused = true;
        Redraw(hwnd);
        Notify(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (state.edit) return 0;
        state.focused = false;
        CloseUp(hwnd, state, false);
        Redraw(hwnd);
        Notify(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        Press(hwnd, state, lParam);
        return 0;
    case WM_KEYDOWN:
        PressKey(hwnd, state, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam != VK_UP && wParam != VK_DOWN) break;
        ToggleDropDown(hwnd, state);
        return 0;
    case WM_CHAR:
        TypeAhead(hwnd, state, wParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(lParam) == state.list) FromList(hwnd, state, HIWORD(lParam));
        else if (state.edit && LOWORD(lParam) == state.edit) FromEdit(hwnd, state, HIWORD(lParam));
        return 0;
    case CB_RESETCONTENT:
        SendMessage(state.list, LB_RESETCONTENT, 0, 0);
        if (state.edit) SetText(hwnd, state, "");
        Redraw(hwnd);
        return 0;
    case CB_SHOWDROPDOWN:
        if (wParam) DropDown(hwnd, state);
        else CloseUp(hwnd, state, true);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state.dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (!state.edit) return CB_ERR;
        SendMessage(state.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        return state.edit ? SendMessage(state.edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL:
        if (!state.edit) return CB_ERR;
        SendMessage(state.edit, EM_SETSEL, 0, lParam);
        return TRUE;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

bool IsComboBox(HWND hwnd) { return hwnd && Combos.Find(hwnd) != nullptr; }

void RegisterComboBoxClass() { RegisterControlClass("COMBOBOX", ComboWndProc, 0, IDC_ARROW); }

}  // namespace platform::controls
