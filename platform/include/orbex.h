// ORBEX, the maker's support library.
#pragma once

#include "windows.h"

// Export by ordinal 2: a modal About box owned by hwndOwner.
int AboutBox(HWND hwndOwner, LPCSTR lpszAboutText, LPCSTR lpszSecondText, HICON hIcon);
