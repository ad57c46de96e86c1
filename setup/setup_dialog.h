// The setup dialog.
#pragma once

#include <windows.h>
#include <commdlg.h>

#define DLG_SETUP 2003

// The controls it works with, and the help context of its Help button.
#define IDC_ELAPSE_BAR 101
#define IDC_COOKIE_FILE 102
#define IDC_PROTECTED 108
#define IDC_SET_PASSWORD 109
#define IDC_SETUP_HELP 110
#define IDC_SPEED 120
#define IDC_FORMAT_TEXT 180
#define IDC_BROWSE 1000
#define IDC_ABOUT 2004
#define IDC_COUNT_NOW 2006
#define IDC_COUNT_TEXT 2007
#define SETUP_HELP_CONTEXT 2000

// The font dialog's record; its colour is the dialog's working colour.
extern CHOOSEFONT FontChoice;

BOOL SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
