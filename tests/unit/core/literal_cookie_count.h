// The cookie count as a line reader with a 256-byte buffer and the limit 255 makes it:
// the reference that the block-reading count must agree with.
#pragma once

#include <crt_stdio.h>

#include <windows.h>

inline LONG LiteralCookieCount(const char* fileName)
{
    crt::FILE* stream = crt::fopen(fileName, "r");
    if (!stream) return 0;
    char piece[256];
    LONG count = 0;
    while (crt::fgets(piece, 255, stream))
        if (piece[0] == 0x01) count++;
    crt::fclose(stream);
    return count;
}
