// Reaching a dialog's controls by id: texts, numbers, check marks, messages, and dialog
// units turned into pixels.
#include <windows.h>

#include <cctype>
#include <string>

#include "platform/user/dialog_state.h"

namespace {

// The decimal number that the whole text spells, blanks around it allowed; false for an
// empty text, other characters, or a value outside 16 bits.
bool ParseDialogInt(const std::string& text, bool isSigned, long& value)
{
    size_t i = 0, end = text.size();
    while (i < end && text[i] == ' ') ++i;
    while (end > i && text[end - 1] == ' ') --end;
    bool negative = false;
    // The sign is read only for signed numbers; otherwise the minus fails the digit test, so "-5"
    // is no unsigned number.
    if (isSigned && i < end && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Catches a text of blanks alone and a lone minus.
    if (i == end) return false;
    long v = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        v = v * 10 + (text[i] - '0');
        // Tested after each digit, so v never exceeds 655359 and a long row of digits cannot
        // overflow it.
        if (v > 65535) return false;
    }
    if (negative) v = -v;
    // 40000 passes as unsigned but not as signed, while -32768 is the lowest signed value
    // accepted.
    if (isSigned ? (v < -32768 || v > 32767) : v > 65535) return false;
    value = v;
    return true;
}

}  // namespace

// Looks at direct children only, and the first match wins if two share an id. Ids are compared as
// 16 bits, so -1 finds a control stored with 65535.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    if (!IsWindow(hDlg)) return 0;
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetWindowWord(c, GWW_ID) == static_cast<WORD>(nIDDlgItem)) return c;
    return 0;
}

int GetDlgCtrlID(HWND hWnd)
{
    // Read back as signed, so a control made with id -1 gives -1 and not 65535.
    return IsWindow(hWnd) ? static_cast<int16_t>(GetWindowWord(hWnd, GWW_ID)) : 0;
}

void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    if (HWND item = GetDlgItem(hDlg, nIDDlgItem)) SetWindowText(item, lpString ? lpString : "");
}

int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0) return 0;
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (!item) {
        // A missing control leaves an empty string, so the caller does not read what the buffer
        // held before.
        lpString[0] = '\0';
        return 0;
    }
    return GetWindowText(item, lpString, nMaxCount);
}

void SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
{
    char text[8];
    // The value is narrowed to signed 16 bits first, so 65535 is written as "-1".
    if (bSigned) wsprintf(text, "%d", static_cast<int>(static_cast<int16_t>(uValue)));
    else wsprintf(text, "%u", static_cast<unsigned>(uValue));
    SetDlgItemText(hDlg, nIDDlgItem, text);
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
{
    // Cleared first so that each early return reports failure. The returned 0 alone cannot tell a
    // failure from a control that holds "0".
    if (lpTranslated) *lpTranslated = FALSE;
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (!item) return 0;
    // The extra byte is for the terminator that GetWindowText writes. The resize then cuts the
    // text to the characters copied; a null left at the end would fail the digit test.
    std::string text(static_cast<size_t>(GetWindowTextLength(item)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(item, text.data(), static_cast<int>(text.size()))));
    long value = 0;
    if (!ParseDialogInt(text, bSigned != 0, value)) return 0;
    if (lpTranslated) *lpTranslated = TRUE;
    // A negative number comes back as unsigned, so a caller that asked for a signed one must cast
    // it back.
    return static_cast<UINT>(value);
}

LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    // A missing control answers 0, so IsDlgButtonChecked reports it as not checked.
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

void CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    SendDlgItemMessage(hDlg, nIDButton, BM_SETCHECK, uCheck, 0);
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    return static_cast<UINT>(SendDlgItemMessage(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

void MapDialogRect(HWND hDlg, RECT* lpRect)
{
    if (!lpRect) return;
    std::shared_ptr<platform::DialogState> found = platform::FindDialogState(hDlg);
    // A window that is no known dialog is converted with the base units of a default DialogState.
    const platform::DialogState state = found ? *found : platform::DialogState{};
    lpRect->left = static_cast<int16_t>(platform::DialogUnitsX(lpRect->left, state));
    lpRect->right = static_cast<int16_t>(platform::DialogUnitsX(lpRect->right, state));
    lpRect->top = static_cast<int16_t>(platform::DialogUnitsY(lpRect->top, state));
    lpRect->bottom = static_cast<int16_t>(platform::DialogUnitsY(lpRect->bottom, state));
}
