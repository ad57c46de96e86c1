#include "password/password_prompt.h"

#include "host/resource_texts.h"
#include "host/state_reset.h"
#include "host/winmain.h"
#include "password/password_scramble.h"

// Set for as long as the wrong-password box runs, so that the prompt lets the activation go to it.
static BOOL WrongPasswordShowing = FALSE;
// Set just before the box ends, so that the box stops holding on to its activation.
static BOOL WrongPasswordDismissed = FALSE;

void ResetPasswordPromptState(void)
{
    WrongPasswordShowing = FALSE;
    WrongPasswordDismissed = FALSE;
}

int16_t PromptForPassword(HWND saverWindow)
{
    HINSTANCE instance = (HINSTANCE)GetWindowWord(saverWindow, GWW_HINSTANCE);
    // A missing key reads as 0, which means no protection, and the saver may end at once.
    if (GetPrivateProfileInt(AppName, ProtectedKey, 0, IniFileName) == 0) return 1;
    FARPROC promptProc = MakeProcInstance(PROC_CAST(FARPROC, DLGGETPASSWORD), instance);
    // Without the instance thunk no prompt can run, and the answer is the same as for Cancel.
    if (!promptProc) return 0;
    int result = DialogBox(instance, MAKEINTRESOURCE(DLG_PASSWORD_PROMPT), saverWindow, PROC_CAST(DLGPROC, promptProc));
    FreeProcInstance(promptProc);
    // A prompt that could not be made (-1) keeps the saver running like Cancel.
    return result == 1 ? 1 : 0;
}

static void SetBoxIcon(HWND hDlg, LPCSTR systemIcon)
{
    SendDlgItemMessage(hDlg, IDC_BOX_ICON, STM_SETICON, (WPARAM)LoadIcon(0, systemIcon), 0);
}

// The template's position is a placeholder: the prompt stands in the middle of the screen.
static void CentrePrompt(HWND hDlg)
{
    RECT box;
    GetWindowRect(hDlg, &box);
    int16_t screenWidth = (int16_t)GetSystemMetrics(SM_CXSCREEN);
    int16_t screenHeight = (int16_t)GetSystemMetrics(SM_CYSCREEN);
    // The differences are negative, so adding half of one moves back from the middle: a box 300
    // wide on a 640 screen gives 320 - 150 = 170.
    int16_t left = (int16_t)(screenWidth / 2 + (int16_t)(box.left - box.right) / 2);
    int16_t top = (int16_t)(screenHeight / 2 + (int16_t)(box.top - box.bottom) / 2);
    MoveWindow(hDlg, left, top, box.right - box.left, box.bottom - box.top, FALSE);
}

static BOOL StartPrompt(HWND hDlg)
{
    SetBoxIcon(hDlg, IDI_EXCLAMATION);
    SetWindowText(hDlg, ApplicationTitle);
    CentrePrompt(hDlg);
    PostMessage(GetDlgItem(hDlg, IDC_PROMPT_PASSWORD), EM_LIMITTEXT, PASSWORD_LIMIT, 0);
    ShowWindow(hDlg, SW_SHOWNORMAL);
    // DismissPrompt undoes this by resetting the system menu.
    EnableMenuItem(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    return 1;
}

static void ShowWrongPasswordBox(HWND hDlg)
{
    // Must be set before DialogBox, which takes the activation from the prompt while it is still
    // running.
    WrongPasswordShowing = TRUE;
    FARPROC boxProc = MakeProcInstance(PROC_CAST(FARPROC, DLGINVALIDPASSWORD), ProgramInstance);
    if (boxProc) {
        DialogBox(ProgramInstance, MAKEINTRESOURCE(DLG_WRONG_PASSWORD), hDlg, PROC_CAST(DLGPROC, boxProc));
        FreeProcInstance(boxProc);
    }
    WrongPasswordShowing = FALSE;
}

static BOOL DismissPrompt(HWND hDlg)
{
    GetSystemMenu(hDlg, TRUE);
    EndDialog(hDlg, 0);
    return 0;
}

static BOOL CheckTypedPassword(HWND hDlg)
{
    char typed[PASSWORD_SIZE];
    char stored[PASSWORD_SIZE];
    // The buffer size cuts the text to 20 characters and the ending null, whether or not the edit
    // box has handled its posted limit yet.
    GetDlgItemText(hDlg, IDC_PROMPT_PASSWORD, typed, sizeof typed);
    GetPrivateProfileString(PasswordSection, PasswordKey, "", stored, sizeof stored, IniFileName);
    // Works in place, so the plain text in the buffer is overwritten before the comparison.
    ScramblePassword(typed);
    if (lstrcmpi(stored, typed) == 0) {
        EndDialog(hDlg, 1);
        return 1;
    }
    ShowWrongPasswordBox(hDlg);
    return DismissPrompt(hDlg);
}

static BOOL RunPromptCommand(HWND hDlg, WORD id)
{
    switch (id) {
    case IDOK:
        return CheckTypedPassword(hDlg);
    case IDCANCEL:
        return DismissPrompt(hDlg);
    }
    return 0;
}

// Switching away is refused while the prompt is up, but must reach the wrong-password box.
static BOOL SwallowPromptSystemCommand(WPARAM command)
{
    switch (command) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        return WrongPasswordShowing ? 0 : 1;
    // These stay refused even while the wrong-password box is showing.
    case SC_CLOSE:
    case SC_TASKLIST:
    case SC_HOTKEY:
        return 1;
    }
    return 0;
}

BOOL DLGGETPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return StartPrompt(hDlg);
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // The prompt keeps the activation, except to its own wrong-password box.
        return GET_WM_ACTIVATE_STATE(wParam, lParam) == 0 && !WrongPasswordShowing;
    case WM_COMMAND:
        return RunPromptCommand(hDlg, GET_WM_COMMAND_ID(wParam, lParam));
    case WM_SYSCOMMAND:
        return SwallowPromptSystemCommand(wParam);
    }
    return 0;
}

static BOOL StartWrongPasswordBox(HWND hDlg)
{
    WrongPasswordDismissed = FALSE;
    SetBoxIcon(hDlg, IDI_HAND);
    ShowWindow(hDlg, SW_SHOWNORMAL);
    SetWindowText(hDlg, ApplicationTitle);
    return 1;
}

static BOOL DismissWrongPasswordBox(HWND hDlg)
{
    // The order matters: ending the dialog deactivates the box, and WM_NCACTIVATE would be held
    // back if the flag were still clear.
    WrongPasswordDismissed = TRUE;
    EndDialog(hDlg, 1);
    return 1;
}

static BOOL SwallowBoxSystemCommand(WPARAM command)
{
    // SC_CLOSE is not in this list, unlike in the prompt's, so closing goes on to the default
    // handling.
    switch (command) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
    case SC_TASKLIST:
    case SC_HOTKEY:
        return 1;
    }
    return 0;
}

BOOL DLGINVALIDPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return StartWrongPasswordBox(hDlg);
    case WM_COMMAND:
        return DismissWrongPasswordBox(hDlg);
    case WM_NCACTIVATE:
        return wParam == 0 && !WrongPasswordDismissed;
    case WM_SYSCOMMAND:
        return SwallowBoxSystemCommand(wParam);
    }
    return 0;
}
