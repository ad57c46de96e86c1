// What every message of the saver window gets that the saver itself does not consume.
#pragma once

#include <windows.h>

LRESULT SaverDefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
