// The next cookie drawn once into a bitmap, and that bitmap copied to the screen.
#pragma once

#include <windows.h>

extern HBITMAP CookieBitmap;

// Picks the next cookie from the cookie file and draws it into CookieBitmap.
void LoadNextCookie(HWND hwnd);
void RenderCookieBitmap(HWND hwnd);
void BlitCookie(HDC hdc, int16_t x, int16_t y, HBITMAP bitmap);
