#include <cstdint>
#include <cstring>

#include <windows.h>

#include "platform/kernel/ansi.h"

namespace platform {

// Besides a to z, the accented letters from 0xE0 (except the division sign 0xF7) and the
// four lower-case letters that Windows-1252 puts in 0x80-0x9F. Sharp s (0xDF) and micro
// (0xB5) have no upper-case form in the set and stay.
unsigned char AnsiUpperChar(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

unsigned char AnsiLowerChar(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

int AnsiCompareNoCase(std::string_view a, std::string_view b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const int ca = AnsiLowerChar(static_cast<unsigned char>(a[i]));
        const int cb = AnsiLowerChar(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace platform

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// The platform lets a character stand in for the string: a pointer whose upper part is
// zero carries the character in its low byte, and the result carries the converted one.
bool IsCharacterArgument(LPSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

template <unsigned char (*Convert)(unsigned char)>
LPSTR ConvertCase(LPSTR s)
{
    if (IsCharacterArgument(s)) {
        const auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Convert(c)));
    }
    for (char* p = s; *p; ++p) *p = static_cast<char>(Convert(static_cast<unsigned char>(*p)));
    return s;
}

}  // namespace

int lstrlen(LPCSTR s)
{
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src)
{
    if (!dest || !src) return nullptr;
    return std::strcpy(dest, src);
}

LPSTR lstrcat(LPSTR dest, LPCSTR src)
{
    if (!dest || !src) return nullptr;
    return std::strcat(dest, src);
}

int lstrcmp(LPCSTR a, LPCSTR b)
{
    return Sign(std::strcmp(a ? a : "", b ? b : ""));
}

int lstrcmpi(LPCSTR a, LPCSTR b)
{
    return platform::AnsiCompareNoCase(a ? a : "", b ? b : "");
}

LPSTR AnsiUpper(LPSTR s)
{
    return ConvertCase<platform::AnsiUpperChar>(s);
}

LPSTR AnsiLower(LPSTR s)
{
    return ConvertCase<platform::AnsiLowerChar>(s);
}
