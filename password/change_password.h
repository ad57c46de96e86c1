// The Change Password dialog.
#pragma once

#include <windows.h>

#define DLG_CHANGE_PASSWORD 2000

BOOL DLGCHANGEPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
