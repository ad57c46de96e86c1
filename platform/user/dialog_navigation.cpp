// The dialog manager's keyboard: Tab and Shift+Tab over the tab stops, arrows within a
// group, mnemonics, Enter for the default button and Esc for Cancel; and the default
// push button that follows the focus.
#include <windows.h>

#include <vector>

#include "platform/user/dialog_state.h"

namespace platform {

namespace {

UINT DialogCode(HWND hwnd, MSG* msg = nullptr)
{
    return static_cast<UINT>(SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

bool IsPushButton(UINT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

std::vector<HWND> Controls(HWND hDlg)
{
    std::vector<HWND> controls;
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
    return controls;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

int IndexOf(const std::vector<HWND>& controls, HWND control)
{
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == control) return static_cast<int>(i);
    return -1;
}

// Steps from index start (excluded) through the range [first, last) cyclically, in the
// given direction, and returns the first control that passes; 0 if none does.
template <typename Pass>
HWND StepCyclic(const std::vector<HWND>& controls, int first, int last, int start, bool previous, Pass pass)
{
    const int count = last - first;
    if (count <= 0) return 0;
    int i = start;
    for (int n = 0; n < count; ++n) {
        if (previous) i = (i <= first || i > last - 1) ? last - 1 : i - 1;
        else i = (i < first || i >= last - 1) ? first : i + 1;
        if (pass(controls[i])) return controls[i];
    }
    return 0;
}

// The control whose text marks ch with '&' ("&&" is a plain ampersand).
bool HasMnemonic(HWND control, char ch)
{
    char text[256];
    GetWindowText(control, text, sizeof text);
    for (const char* p = text; *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        if (!p[1]) return false;
        char a[2] = {p[1], 0}, b[2] = {ch, 0};
        AnsiUpper(a);
        AnsiUpper(b);
        return a[0] == b[0];
    }
    return false;
}

bool TakesMnemonics(HWND control, UINT code)
{
    if (!CanTakeFocus(control)) return false;
    return !((code & DLGC_STATIC) && (StyleOf(control) & SS_NOPREFIX) && !(code & DLGC_BUTTON));
}

HWND FindMnemonic(HWND hDlg, char ch)
{
    const std::vector<HWND> controls = Controls(hDlg);
    const int start = IndexOf(controls, DialogChildOf(hDlg, GetFocus()));
    return StepCyclic(controls, 0, static_cast<int>(controls.size()), start, false,
                      [&](HWND c) { return TakesMnemonics(c, DialogCode(c)) && HasMnemonic(c, ch); });
}

// A button is pressed with the space bar, as the user would; a label hands its mnemonic
// to the next control that takes the focus.
void ActOnMnemonic(HWND hDlg, HWND control)
{
    const UINT code = DialogCode(control);
    if (code & DLGC_STATIC) {
        HWND next = GetNextDlgTabItem(hDlg, control, FALSE);
        if (next) MoveDialogFocus(hDlg, next);
        return;
    }
    MoveDialogFocus(hDlg, control);
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
        SendMessage(control, WM_KEYDOWN, VK_SPACE, 1);
        if (IsWindow(control)) SendMessage(control, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
    }
}

bool HandleMnemonic(HWND hDlg, char ch)
{
    HWND control = FindMnemonic(hDlg, ch);
    if (!control) return false;
    ActOnMnemonic(hDlg, control);
    return true;
}

void PressDefaultButton(HWND hDlg)
{
    const WORD id = DefaultCommandId(hDlg);
    HWND button = GetDlgItem(hDlg, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendCommand(hDlg, id);
}

// WM_KEYDOWN in the dialog: true when the dialog manager used the key.
bool HandleDialogKey(HWND hDlg, MSG* msg)
{
    const UINT code = DialogCode(msg->hwnd, msg);
    if (code & DLGC_WANTALLKEYS) return false;
    HWND current = DialogChildOf(hDlg, GetFocus());
    switch (msg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        HWND next = GetNextDlgTabItem(hDlg, current, GetKeyState(VK_SHIFT) < 0);
        if (next) MoveDialogFocus(hDlg, next);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        HWND next = GetNextDlgGroupItem(hDlg, current, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        if (next && next != current) MoveDialogFocus(hDlg, next);
        return true;
    }
    case VK_RETURN: PressDefaultButton(hDlg); return true;
    case VK_ESCAPE:
        // Ctrl+Esc is the task list's key, which the window procedure turns into SC_TASKLIST.
        if (GetKeyState(VK_CONTROL) < 0) return false;
        SendCommand(hDlg, IDCANCEL);
        return true;
    default: return false;
    }
}

}  // namespace

bool CanTakeFocus(HWND control)
{
    // The control's own style counts: a dialog being made is not shown yet.
    const DWORD style = StyleOf(control);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND DialogChildOf(HWND hDlg, HWND hwnd)
{
    while (hwnd && IsWindow(hwnd)) {
        HWND parent = (StyleOf(hwnd) & WS_CHILD) ? GetParent(hwnd) : 0;
        if (parent == hDlg) return hwnd;
        hwnd = parent;
    }
    return 0;
}

void MoveDialogFocus(HWND hDlg, HWND control)
{
    if (DialogCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    SetFocus(control);
    UpdateDefaultButtonLook(hDlg);
}

void UpdateDefaultButtonLook(HWND hDlg)
{
    std::shared_ptr<DialogState> state = FindDialogState(hDlg);
    if (!state) return;
    HWND focus = DialogChildOf(hDlg, GetFocus());
    state->syncedFocus = focus;
    HWND look = (focus && IsPushButton(DialogCode(focus))) ? focus : 0;
    if (!look && state->hasDefId) look = GetDlgItem(hDlg, state->defId);
    for (HWND c : Controls(hDlg)) {
        const UINT code = DialogCode(c);
        if (!IsPushButton(code)) continue;
        const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        if (isDefault != (c == look))
            SendMessage(c, BM_SETSTYLE, c == look ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

WORD DefaultCommandId(HWND hDlg)
{
    HWND focus = DialogChildOf(hDlg, GetFocus());
    if (focus && IsPushButton(DialogCode(focus))) return static_cast<WORD>(GetDlgCtrlID(focus));
    const LRESULT def = SendMessage(hDlg, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : static_cast<WORD>(IDOK);
}

void SendCommand(HWND hDlg, WORD id)
{
    SendMessage(hDlg, WM_COMMAND, id, MAKELPARAM(GetDlgItem(hDlg, id), BN_CLICKED));
}

}  // namespace platform

using namespace platform;

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    const std::vector<HWND> controls = Controls(hDlg);
    const int start = IndexOf(controls, DialogChildOf(hDlg, hCtl));
    HWND next = StepCyclic(controls, 0, static_cast<int>(controls.size()), start, bPrevious != 0,
                           [](HWND c) { return (StyleOf(c) & WS_TABSTOP) && CanTakeFocus(c); });
    return next ? next : hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    const std::vector<HWND> controls = Controls(hDlg);
    const int at = IndexOf(controls, DialogChildOf(hDlg, hCtl));
    if (at < 0) return hCtl;
    // A group runs from a control with WS_GROUP up to the next one.
    int first = at;
    while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
    int last = at + 1;
    while (last < static_cast<int>(controls.size()) && !(StyleOf(controls[last]) & WS_GROUP)) ++last;
    // Labels and group boxes are part of a group but never take the focus.
    HWND next = StepCyclic(controls, first, last, at, bPrevious != 0,
                           [](HWND c) { return CanTakeFocus(c) && !(DialogCode(c) & DLGC_STATIC); });
    return next ? next : hCtl;
}

BOOL IsDialogMessage(HWND hDlg, MSG* lpMsg)
{
    if (!lpMsg || !IsWindow(hDlg) || !FindDialogState(hDlg)) return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
    switch (lpMsg->message) {
    case WM_KEYDOWN:
        if (HandleDialogKey(hDlg, lpMsg)) return TRUE;
        break;
    case WM_CHAR:
        // The letter alone is a mnemonic unless the focus takes characters.
        if (lpMsg->wParam > ' ' && !(DialogCode(lpMsg->hwnd, lpMsg) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) &&
            HandleMnemonic(hDlg, static_cast<char>(lpMsg->wParam)))
            return TRUE;
        break;
    case WM_SYSCHAR:
        if (lpMsg->wParam > ' ' && HandleMnemonic(hDlg, static_cast<char>(lpMsg->wParam))) return TRUE;
        break;
    default: break;
    }
    TranslateMessage(lpMsg);
    DispatchMessage(lpMsg);
    return TRUE;
}
