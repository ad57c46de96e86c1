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
// Nearly every marker of a cookie file stands right after a line feed. Those are counted
// sixteen bytes at a time in one pass; only a chunk that holds a marker inside a line or a
// byte 0x1A is looked at byte by byte, and only such a marker needs its line's start.
#define COOKIE_PIECE_LIMIT 254
#define COOKIE_END_OF_TEXT 0x1A
#define COUNT_BLOCK_SIZE 65536
#define CHUNK_SIZE 64

// Sixteen bytes compared at once: the compiler turns these into the target's vector
// instructions, or into plain ones where it has none.
typedef unsigned char ByteVector __attribute__((vector_size(16)));
#define VECTOR_SIZE ((int)sizeof(ByteVector))
// A lane gains at most one per vector of a chunk; the tally is emptied before a lane of
// 8 bits can overflow.
#define CHUNKS_PER_TALLY (255 / (CHUNK_SIZE / VECTOR_SIZE))

static ByteVector LoadVector(const char* at)
{
    ByteVector bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// 0xFF in every lane whose byte equals value, 0 elsewhere.
static ByteVector LanesEqual(ByteVector bytes, unsigned char value)
{
    return (ByteVector)(bytes == value);
}

static BOOL AnyLaneSet(ByteVector lanes)
{
    uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

static LONG SumOfLanes(ByteVector lanes)
{
    LONG sum = 0;
    for (int i = 0; i < VECTOR_SIZE; i++) sum += lanes[i];
    return sum;
}

// Counts the markers right after a line feed in whole chunks from at, up to the first chunk
// that holds a marker inside a line or a byte 0x1A; returns where it stopped. The byte
// before at must be readable: it is the one before the block at the block's start.
static const char* CountMarkersAfterLineFeeds(const char* at, const char* end, LONG* count)
{
    ByteVector tally = {};
    int chunks = 0;
    for (; end - at >= CHUNK_SIZE; at += CHUNK_SIZE) {
        ByteVector starts = {}, others = {};
#pragma GCC unroll 4
        for (int k = 0; k < CHUNK_SIZE; k += VECTOR_SIZE) {
            ByteVector bytes = LoadVector(at + k);
            ByteVector markers = LanesEqual(bytes, COOKIE_MARKER);
            ByteVector afterLineFeed = LanesEqual(LoadVector(at + k - 1), '\n');
            starts -= markers;
            others |= (markers & ~afterLineFeed) | LanesEqual(bytes, COOKIE_END_OF_TEXT);
        }
        // Without others, every marker of the chunk stands after a line feed.
        if (AnyLaneSet(others)) break;
        tally += starts;
        if (++chunks == CHUNKS_PER_TALLY) {
            *count += SumOfLanes(tally);
            tally = ByteVector{};
            chunks = 0;
        }
    }
    *count += SumOfLanes(tally);
    return at;
}

// The last line feed in [from, to), or nullptr; a whole vector at a time where it can, since
// a long line is searched back to its start.
static const char* LastLineFeed(const char* from, const char* to)
{
    while (to - from >= VECTOR_SIZE && !AnyLaneSet(LanesEqual(LoadVector(to - VECTOR_SIZE), '\n'))) to -= VECTOR_SIZE;
    while (to > from)
        if (*--to == '\n') return to;
    return nullptr;
}

LONG CountCookies(LPCSTR fileName)
{
    crt::FILE* stream = crt::fopen(fileName, "rb");
    if (!stream) return 0;
    // The block is read behind one byte that holds the byte before it: a line feed before
    // the first block, since the stream's start begins a line.
    char buffer[1 + COUNT_BLOCK_SIZE];
    char* block = buffer + 1;
    buffer[0] = '\n';
    LONG count = 0;
    uint64_t blockStart = 0;   // file position of block[0]
    uint64_t lineStart = 0;    // file position just after the last line feed before searched
    BOOL endOfText = FALSE;
    size_t got;
    while (!endOfText && (got = crt::fread(block, 1, COUNT_BLOCK_SIZE, stream)) > 0) {
        const char* end = block + got;
        const char* searched = block;
        const char* at = block;
        while (!endOfText && at < end) {
            at = CountMarkersAfterLineFeeds(at, end, &count);
            const char* chunkEnd = end - at > CHUNK_SIZE ? at + CHUNK_SIZE : end;
            for (; at < chunkEnd; at++) {
                if (*at == COOKIE_END_OF_TEXT) {
                    endOfText = TRUE;
                    break;
                }
                if (*at != COOKIE_MARKER) continue;
                if (const char* lineFeed = LastLineFeed(searched, at)) lineStart = blockStart + (uint64_t)(lineFeed + 1 - block);
                searched = at;
                if ((blockStart + (uint64_t)(at - block) - lineStart) % COOKIE_PIECE_LIMIT == 0) count++;
            }
        }
        if (const char* lineFeed = LastLineFeed(searched, end)) lineStart = blockStart + (uint64_t)(lineFeed + 1 - block);
        blockStart += got;
        buffer[0] = block[got - 1];
    }
    crt::fclose(stream);
    return count;
}
