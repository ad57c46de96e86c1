#include "password/change_password.h"

#include <string.h>

#include "host/resource_texts.h"
#include "host/state_reset.h"
#include "host/winmain.h"
#include "password/password_scramble.h"

static HWND OldPasswordEdit = 0;
static HWND NewPasswordEdit = 0;
static HWND RetypePasswordEdit = 0;
static HWND PasswordOkButton = 0;
static HWND OldPasswordLabel = 0;
static HWND NewPasswordLabel = 0;
static HWND RetypePasswordLabel = 0;

// Holds the entry as it stands in the ini file, which is ScramblePassword's output, so a typed
// password must go through that function before it is compared with this.
static char StoredPassword[PASSWORD_SIZE] = {0};
// Whether the last help request opened the help window, which then is closed with the dialog.
static BOOL HelpShown = FALSE;

void ResetChangePasswordState(void)
{
    OldPasswordEdit = 0;
    NewPasswordEdit = 0;
    RetypePasswordEdit = 0;
    PasswordOkButton = 0;
    OldPasswordLabel = 0;
    NewPasswordLabel = 0;
    RetypePasswordLabel = 0;
    memset(StoredPassword, 0, sizeof StoredPassword);
    HelpShown = FALSE;
}

static BOOL PasswordIsStored(void)
{
    return StoredPassword[0] != 0;
}

static void EnableNewPasswordFields(BOOL enable)
{
    EnableWindow(NewPasswordEdit, enable);
    EnableWindow(NewPasswordLabel, enable);
    EnableWindow(RetypePasswordEdit, enable);
    EnableWindow(RetypePasswordLabel, enable);
}

static BOOL StartChangePassword(HWND hDlg)
{
    OldPasswordEdit = GetDlgItem(hDlg, IDC_OLD_PASSWORD);
    NewPasswordEdit = GetDlgItem(hDlg, IDC_NEW_PASSWORD);
    RetypePasswordEdit = GetDlgItem(hDlg, IDC_RETYPE_PASSWORD);
    PasswordOkButton = GetDlgItem(hDlg, IDOK);
    OldPasswordLabel = GetDlgItem(hDlg, IDC_OLD_LABEL);
    NewPasswordLabel = GetDlgItem(hDlg, IDC_NEW_LABEL);
    RetypePasswordLabel = GetDlgItem(hDlg, IDC_RETYPE_LABEL);

    PostMessage(OldPasswordEdit, EM_LIMITTEXT, PASSWORD_LIMIT, 0);
    PostMessage(NewPasswordEdit, EM_LIMITTEXT, PASSWORD_LIMIT, 0);
    PostMessage(RetypePasswordEdit, EM_LIMITTEXT, PASSWORD_LIMIT, 0);

    // A missing file, section or key yields the empty default, which counts as no password stored.
    GetPrivateProfileString(PasswordSection, PasswordKey, "", StoredPassword, sizeof StoredPassword, IniFileName);
    if (PasswordIsStored()) {
        // The new password can be typed only once the old one has been.
        EnableNewPasswordFields(FALSE);
        SetFocus(OldPasswordEdit);
    } else {
        EnableWindow(OldPasswordEdit, FALSE);
        EnableWindow(OldPasswordLabel, FALSE);
        // An empty first password cannot be confirmed.
        SendMessage(hDlg, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(PasswordOkButton, FALSE);
        SetFocus(NewPasswordEdit);
    }
    // Zero from WM_INITDIALOG keeps the focus set above; a nonzero result would let the dialog
    // manager choose the control.
    return 0;
}

static void FollowOldPassword(HWND hDlg)
{
    char text[PASSWORD_SIZE];
    GetDlgItemText(hDlg, IDC_OLD_PASSWORD, text, sizeof text);
    // Any text opens the new fields, right or wrong, since the check waits for OK; emptying the
    // old field closes them again.
    EnableNewPasswordFields(text[0] != 0);
}

static void FollowNewPassword(HWND hDlg)
{
    char text[PASSWORD_SIZE];
    GetDlgItemText(hDlg, IDC_NEW_PASSWORD, text, sizeof text);
    if (PasswordIsStored()) {
        // With a password stored, OK is enabled whatever the new field holds, so an empty new
        // password can be confirmed.
        EnableWindow(PasswordOkButton, TRUE);
        return;
    }
    // The default button follows the text: after typing "a" Enter means OK, and after deleting it
    // Enter means Cancel.
    SendMessage(hDlg, DM_SETDEFID, text[0] ? IDOK : IDCANCEL, 0);
    EnableWindow(PasswordOkButton, text[0] != 0);
}

static void CloseHelpWindow(HWND hDlg)
{
    if (HelpShown) WinHelp(hDlg, PasswordHelpFile, HELP_QUIT, 0);
}

static BOOL StoreNewPassword(HWND hDlg)
{
    char oldText[PASSWORD_SIZE];
    char newText[PASSWORD_SIZE];
    char retypeText[PASSWORD_SIZE];
    GetDlgItemText(hDlg, IDC_OLD_PASSWORD, oldText, sizeof oldText);
    ScramblePassword(oldText);
    GetDlgItemText(hDlg, IDC_NEW_PASSWORD, newText, sizeof newText);
    GetDlgItemText(hDlg, IDC_RETYPE_PASSWORD, retypeText, sizeof retypeText);

    // The old password is checked before the two new ones are compared, so a wrong one is reported
    // first and nothing is written.
    if (PasswordIsStored() && lstrcmpi(oldText, StoredPassword) != 0) {
        MessageBox(hDlg, WrongOldPasswordText, ChangePasswordCaption, MB_OK | MB_ICONHAND);
        SetDlgItemText(hDlg, IDC_NEW_PASSWORD, "");
        SetDlgItemText(hDlg, IDC_RETYPE_PASSWORD, "");
        // Emptying this field sends its own notification, on which FollowOldPassword disables the
        // new fields until something is typed again.
        SetDlgItemText(hDlg, IDC_OLD_PASSWORD, "");
        SetFocus(OldPasswordEdit);
        return 0;
    }
    // Letter case is ignored, so "Abc" and "abc" agree; the text from the first of the two fields
    // is the one stored.
    if (lstrcmpi(newText, retypeText) != 0) {
        MessageBox(hDlg, MismatchText, ChangePasswordCaption, MB_OK | MB_ICONHAND);
        SetDlgItemText(hDlg, IDC_NEW_PASSWORD, "");
        SetDlgItemText(hDlg, IDC_RETYPE_PASSWORD, "");
        SetFocus(NewPasswordEdit);
        return 0;
    }
    // EndDialog only marks the dialog as finished. The window lasts until the dialog procedure
    // returns, so CloseHelpWindow can still use hDlg.
    EndDialog(hDlg, 1);
    ScramblePassword(newText);
    WritePrivateProfileString(PasswordSection, PasswordKey, newText, IniFileName);
    CloseHelpWindow(hDlg);
    return 1;
}

static BOOL CancelChangePassword(HWND hDlg)
{
    EndDialog(hDlg, 0);
    CloseHelpWindow(hDlg);
    return 0;
}

static BOOL ShowPasswordHelp(HWND hDlg)
{
    HelpShown = WinHelp(hDlg, PasswordHelpFile, HELP_CONTEXT, PASSWORD_HELP_CONTEXT);
    if (!HelpShown) MessageBox(hDlg, NoHelpMemoryText, ApplicationTitle, MB_OK);
    return 0;
}

static BOOL RunChangePasswordCommand(HWND hDlg, WORD id)
{
    if (id > IDC_PASSWORD_HELP) return 0;
    switch (id) {
    case IDC_OLD_PASSWORD:
        FollowOldPassword(hDlg);
        return 0;
    case IDC_NEW_PASSWORD:
        FollowNewPassword(hDlg);
        return 0;
    case IDOK:
        return StoreNewPassword(hDlg);
    case IDCANCEL:
        return CancelChangePassword(hDlg);
    case IDC_PASSWORD_HELP:
        return ShowPasswordHelp(hDlg);
    }
    return 0;
}

// HelpMessage is a run-time number and cannot be a case label. It is tested for zero because a
// failed registration leaves it 0, which would match WM_NULL.
BOOL DLGCHANGEPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // F1, turned into the registered help message by the help hook.
    if (HelpMessage && msg == HelpMessage) return ShowPasswordHelp(hDlg);
    switch (msg) {
    case WM_INITDIALOG:
        return StartChangePassword(hDlg);
    case WM_COMMAND:
        // Only the control's id is passed on, so the edit fields' handlers run on every
        // notification, focus changes included, and read the text afresh each time.
        return RunChangePasswordCommand(hDlg, GET_WM_COMMAND_ID(wParam, lParam));
    }
    return 0;
}
