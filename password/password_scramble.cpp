#include "password/password_scramble.h"

// Mixed into the first character of each pass. Every saver that shares the stored
// password must use the same byte, or no password typed at one matches at another.
static const BYTE ScrambleMixByte = 'r';

// Refuses results that an INI file could not carry or would misread: control characters,
// space, "=", "[", "]" and the unused control range above 0x7E.
static BOOL IsAcceptedScrambleByte(BYTE value)
{
    if (value <= 0x20) return FALSE;
    if (value <= 0x7E) return value != '=' && value != '[' && value != ']';
    if (value <= 0x90) return FALSE;
    if (value <= 0x92) return TRUE;
    return value >= 0xA0;
}

int XorIfAllowed(BYTE* work, WORD value)
{
    BYTE result = (BYTE)(*work ^ (value & 0xFF));
    if (!IsAcceptedScrambleByte(result)) return 0;
    *work = result;
    return 1;
}

// One pass from `first` towards `last` (step +1 or -1); each character takes in the one
// this pass rewrote just before it.
static void ScramblePass(BYTE* text, int16_t length, int16_t first, int16_t step)
{
    for (int16_t p = first; p >= 0 && p < length; p = (int16_t)(p + step)) {
        BYTE work = text[p];
        XorIfAllowed(&work, (WORD)length);
        if (p == first) {
            XorIfAllowed(&work, ScrambleMixByte);
        } else {
            BYTE neighbour = text[p - step];
            XorIfAllowed(&work, (WORD)p);
            XorIfAllowed(&work, neighbour);
        }
        text[p] = work;
    }
}

void ScramblePassword(LPSTR text)
{
    AnsiUpper(text);
    int16_t length = (int16_t)lstrlen(text);
    if (length <= 0) return;
    BYTE* bytes = (BYTE*)text;
    ScramblePass(bytes, length, 0, 1);
    if (length >= 2) ScramblePass(bytes, length, (int16_t)(length - 1), -1);
}
