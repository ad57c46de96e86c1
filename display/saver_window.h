// The full-screen saver window's procedure.
#pragma once

#include <windows.h>

#define SAVER_TIMER_ID 200
#define COMPANION_CLASS "Tormalin"
#define COMPANION_TITLE "Tormalin"
#define COMPANION_COMMAND 1000

extern BOOL TimerRunning;
// Caption of the boxes about the cookie file, here and in the setup dialog.
extern const char SaverErrorCaption[];

LRESULT SCREENSAVERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
