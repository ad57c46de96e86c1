// The Change Password dialog.
#pragma once

#include <windows.h>

#define DLG_CHANGE_PASSWORD 2000

// Its controls, and the help context of its Help button and F1.
#define IDC_OLD_LABEL 100
#define IDC_NEW_LABEL 101
#define IDC_RETYPE_LABEL 102
#define IDC_OLD_PASSWORD 104
#define IDC_NEW_PASSWORD 105
#define IDC_RETYPE_PASSWORD 106
#define IDC_PASSWORD_HELP 109
#define PASSWORD_HELP_CONTEXT 9000

BOOL DLGCHANGEPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
