#include "display/cookie_pick.h"

#include <string.h>

#include "display/cookie_random.h"
#include "host/state_reset.h"

CookieLinesTable CookieLines = {{nullptr}, 0};

void ResetCookieLines(void)
{
    memset(&CookieLines, 0, sizeof CookieLines);
}

DWORD RandomFileOffset(DWORD size)
{
    WORD draws = (WORD)(NextCookieRandom() % 127 + 1);
    DWORD sum = 0;
    for (WORD i = 0; i < draws; i++) sum += NextCookieRandom();
    // An empty file has no offset to draw: it is read from its start, and nothing is found.
    return size > 0 ? sum % size : 0;
}

BOOL SplitCookieLines(char* block, int16_t bytesRead)
{
    BOOL found = FALSE;
    for (int16_t p = 0; p < bytesRead; p++) {
        switch ((BYTE)block[p]) {
        case COOKIE_MARKER:
            if (found) {
                block[p] = 0;
                return TRUE;
            }
            CookieLines.line[0] = block + p + 2;
            found = TRUE;
            break;
        case '\r':
            block[p] = 0;
            if (!found) break;
            CookieLines.count++;
            if (CookieLines.count == COOKIE_MAX_LINES) return TRUE;
            CookieLines.line[CookieLines.count] = block + p + 2;
            break;
        case '\n':
            block[p] = 0;
            break;
        }
    }
    return found;
}

// A shown line can start just past the bytes read (when its CR was the last byte read);
// the zero put there makes it an empty text, so no line runs past what was read.
static BOOL ReadAndSplitCookieBlock(HFILE file, char* block)
{
    int16_t bytesRead = (int16_t)_lread(file, block, COOKIE_BLOCK_SIZE);
    block[bytesRead > 0 ? bytesRead : 0] = 0;
    CookieLines.count = 0;
    return SplitCookieLines(block, bytesRead);
}

void ReadRandomCookie(HFILE file, char* block)
{
    LONG end = _llseek(file, 0, 2);
    _llseek(file, 0, 0);
    // A size the seek cannot report (a file beyond 32 bits) leaves the drawn sum unfolded.
    DWORD size = end == HFILE_ERROR ? 0xFFFFFFFFu : (DWORD)end;
    _llseek(file, (LONG)RandomFileOffset(size), 0);
    if (ReadAndSplitCookieBlock(file, block)) return;
    _llseek(file, 0, 0);
    ReadAndSplitCookieBlock(file, block);
}
