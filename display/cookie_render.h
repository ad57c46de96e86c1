// Drawing a cookie once into a bitmap, and copying that bitmap to the screen.
#pragma once

#include <windows.h>

extern HBITMAP CookieBitmap;

void RenderCookieBitmap(HWND hwnd);
void BlitCookie(HDC hdc, int16_t x, int16_t y, HBITMAP bitmap);
