// The cookie file and the random pick: one 4096-byte block read at a random offset.
#pragma once

#include <windows.h>

#define COOKIE_BLOCK_SIZE 4096
// The block buffer holds one byte more than a read, for the zero after the bytes read.
#define COOKIE_BLOCK_BUFFER_SIZE (COOKIE_BLOCK_SIZE + 1)
#define COOKIE_MAX_LINES 80
#define COOKIE_MARKER 0x01

struct CookieLinesTable {
    char* line[COOKIE_MAX_LINES];
    int16_t count;
};

extern CookieLinesTable CookieLines;

DWORD RandomFileOffset(DWORD size);
// Scans the bytes read into the block (bytesRead is -1 after a failed read); TRUE when a marker was found.
BOOL SplitCookieLines(char* block, int16_t bytesRead);
// Steps of a pick between opening the file and closing it: the size, the offset, the read
// there and the read from the start when that found no marker. block holds
// COOKIE_BLOCK_BUFFER_SIZE bytes.
void ReadRandomCookie(HFILE file, char* block);
