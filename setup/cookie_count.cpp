#include "setup/cookie_count.h"

#include <cstring>
#include <crt_stdio.h>

#include "display/cookie_pick.h"

// A line reader with a 256-byte buffer and the limit 255 takes at most 254 characters at a
// time, and every such piece is tested like a line. The count reads large blocks instead,
// and finds the same pieces: one starts at the start of the stream, after every line feed
// and after every 254 characters without one.
#define COOKIE_PIECE_LIMIT 254
#define COUNT_BLOCK_SIZE 65536

LONG CountCookies(LPCSTR fileName)
{
    crt::FILE* stream = crt::fopen(fileName, "r");
    if (!stream) return 0;
    char block[COUNT_BLOCK_SIZE];
    LONG count = 0;
    size_t column = 0;   // characters of the current piece met so far
    size_t got;
    while ((got = crt::fread(block, 1, sizeof block, stream)) > 0) {
        const char* at = block;
        const char* end = block + got;
        while (at < end) {
            if (column == 0 && *at == COOKIE_MARKER) count++;
            size_t room = COOKIE_PIECE_LIMIT - column;
            size_t span = (size_t)(end - at) < room ? (size_t)(end - at) : room;
            const char* lineFeed = (const char*)std::memchr(at, '\n', span);
            if (lineFeed) {
                at = lineFeed + 1;
                column = 0;
            } else {
                at += span;
                column = span == room ? 0 : column + span;
            }
        }
    }
    crt::fclose(stream);
    return count;
}
