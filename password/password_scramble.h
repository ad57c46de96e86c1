// The stored form of the screen-saver password.
#pragma once

#include <windows.h>

#define PASSWORD_SIZE 21
#define PASSWORD_LIMIT 20

void ScramblePassword(LPSTR text);
int XorIfAllowed(BYTE* work, WORD value);
