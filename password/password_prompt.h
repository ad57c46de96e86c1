// The wake-up password prompt and the wrong-password box.
#pragma once

#include <windows.h>

#define DLG_PASSWORD_PROMPT 2001
#define DLG_WRONG_PASSWORD 2002

// The prompt's edit box, and the icon of both boxes.
#define IDC_PROMPT_PASSWORD 107
#define IDC_BOX_ICON 108

int16_t PromptForPassword(HWND saverWindow);
BOOL DLGGETPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
