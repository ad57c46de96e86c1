// The saver's one random generator, shared by the pick, the first placement and the margin.
#pragma once

#include <windows.h>

extern DWORD CookieRandom;

void SeedCookieRandom(WORD seed);
WORD NextCookieRandom(void);
