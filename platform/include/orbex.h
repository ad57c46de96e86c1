// ORBEX, the maker's support library.
#pragma once

#include <windows.h>

// Export by ordinal 2: a modal About box owned by hwndOwner. A library's export has the
// platform's plain name, so that the library can be loaded from another module.
extern "C" int AboutBox(HWND hwndOwner, LPCSTR lpszAboutText, LPCSTR lpszSecondText, HICON hIcon);
