// The wake-up password prompt and the wrong-password box.
#pragma once

#include <windows.h>

#define DLG_PASSWORD_PROMPT 2001
#define DLG_WRONG_PASSWORD 2002

int16_t PromptForPassword(HWND saverWindow);
BOOL DLGGETPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
