#include "setup/cookie_count.h"

#include <cstring>
#include <crt_stdio.h>

#include "display/cookie_pick.h"

// A line reader with a 256-byte buffer and the limit 255 takes at most 254 characters at a
// time, and tests every such piece like a line. Pieces start at the start of the stream,
// after every line feed and every 254 characters after that, so a marker counts exactly
// when its distance from the start of its line is a multiple of 254.
//
// The count reads the file in binary and applies the text stream's two rules itself, so
// that no byte is copied twice or folded. A byte 0x1A ends the text: the count stops at
// the first one. CR LF reads as LF: that changes no distance that matters, since a pair
// holds the line feed that ends a line, and between a line's start and any byte of it
// there is no line feed, so every byte there, a lone CR too, is one character.
//
// Markers are rare: the count looks for them, and for line feeds only between one marker
// and the next.
#define COOKIE_PIECE_LIMIT 254
#define COOKIE_END_OF_TEXT 0x1A
#define COUNT_BLOCK_SIZE 65536

// The last line feed in [from, to), or nullptr.
static const char* LastLineFeed(const char* from, const char* to)
{
    while (to > from)
        if (*--to == '\n') return to;
    return nullptr;
}

LONG CountCookies(LPCSTR fileName)
{
    crt::FILE* stream = crt::fopen(fileName, "rb");
    if (!stream) return 0;
    char block[COUNT_BLOCK_SIZE];
    LONG count = 0;
    uint64_t blockStart = 0;   // file position of block[0]
    uint64_t lineStart = 0;    // file position just after the last line feed met
    BOOL endOfText = FALSE;
    size_t got;
    while (!endOfText && (got = crt::fread(block, 1, sizeof block, stream)) > 0) {
        const char* end = (const char*)std::memchr(block, COOKIE_END_OF_TEXT, got);
        if (end) endOfText = TRUE;
        else end = block + got;
        const char* searched = block;   // line feeds before this are in lineStart
        for (const char* at = block; at < end; at++) {
            at = (const char*)std::memchr(at, COOKIE_MARKER, (size_t)(end - at));
            if (!at) break;
            if (const char* lineFeed = LastLineFeed(searched, at)) lineStart = blockStart + (uint64_t)(lineFeed + 1 - block);
            searched = at;
            if ((blockStart + (uint64_t)(at - block) - lineStart) % COOKIE_PIECE_LIMIT == 0) count++;
        }
        if (const char* lineFeed = LastLineFeed(searched, end)) lineStart = blockStart + (uint64_t)(lineFeed + 1 - block);
        blockStart += got;
    }
    crt::fclose(stream);
    return count;
}
