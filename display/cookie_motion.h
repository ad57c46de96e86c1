// Where the cookie bitmap stands, where it goes next, and how long the cookie stays.
#pragma once

#include <windows.h>

struct CookieMotionState {
    int16_t x, y;
    int16_t dx, dy;
    BOOL placed;
    DWORD ticksShown;
};

extern CookieMotionState CookieMotion;

void PlaceCookieAtRandom(int16_t W, int16_t H);
DWORD CookieDisplayTicks(int16_t count, WORD speed, WORD elapse);
BOOL CookieIsDue(int16_t count, WORD speed, WORD elapse);
void StepCookieMotion(int16_t W, int16_t H, int16_t w, int16_t h);
void CountCookieTick(void);
void SkipToNextCookie(int16_t count, WORD speed, WORD elapse);
