// The setup dialog.
#pragma once

#include <windows.h>

#define DLG_SETUP 2003

BOOL SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
