/*
 * One shared 32-bit state, stepped per draw, gives repeatable values from 0 to 32767.
 */
#include "display/cookie_random.h"

#include "host/state_reset.h"

DWORD CookieRandom = 0;

void ResetCookieRandom(void)
{
    CookieRandom = 0;
}

void SeedCookieRandom(WORD seed)
{
    CookieRandom = seed;
}

WORD NextCookieRandom(void)
{
    CookieRandom = CookieRandom * 214013u + 2531011u;
    // The low bits dropped here cycle soonest; seed 0 first gives 38.
    return (WORD)((CookieRandom >> 16) & 0x7FFF);
}
