// The native build's <windows.h>: the real platform's own header, and the few spellings
// that the program shares with our layer's header.
#pragma once

#include_next <windows.h>

#include <cstdint>

#include <message_crackers.h>

#define PATH_SEPARATOR '\\'

// A callable instance is the procedure itself here; freeing one is nothing to do.
#undef FreeProcInstance
#define FreeProcInstance(lpProc) ((void)(lpProc))

// Handles are as wide as pointers here: the program's word-sized read of a window's
// instance handle reads the pointer-sized field.
#define GWW_HINSTANCE GWLP_HINSTANCE
#define GetWindowWord(hwnd, index) GetWindowLongPtr(hwnd, index)

// Today's Windows has no engine for our help files: WinHelp is our viewer of them.
#undef WinHelp
#define WinHelp QuoravelWinHelp
BOOL QuoravelWinHelp(HWND hwnd, LPCSTR file, UINT command, ULONG_PTR data);
