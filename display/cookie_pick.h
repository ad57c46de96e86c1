// The cookie file and the random pick: one 4096-byte block read at a random offset.
#pragma once

#include <windows.h>

#define COOKIE_BLOCK_SIZE 4096
#define COOKIE_MAX_LINES 80
#define COOKIE_MARKER 0x01

struct CookieLinesTable {
    char* line[COOKIE_MAX_LINES];
    int16_t count;
};

extern CookieLinesTable CookieLines;

void LoadNextCookie(HWND hwnd);
DWORD RandomFileOffset(DWORD size);
// Scans the bytes read into the block (bytesRead is -1 after a failed read); TRUE when a marker was found.
BOOL SplitCookieLines(char* block, int16_t bytesRead);
