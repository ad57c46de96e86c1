/*
 * Converts between Windows-1252 bytes, code points and UTF-8, and finds plain text for characters
 * the set lacks. Both directions of the byte conversion share one table for 0x80 to 0x9F and pass
 * other Latin-1 values straight through. Transliteration tries two blocks of letters, then the
 * full-width forms, then a sorted list; its answers are Windows-1252 bytes, not UTF-8. DecodeUtf8
 * reads one sequence held in memory, while Utf8Scan keeps its place between pieces, and the two
 * must go on accepting the same sequences.
 */
#include "tools/cookies/windows1252.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace cookies {

namespace {

// 0x80 to 0x9F; the rest of the set is Latin-1.
constexpr int32_t HighControls[32] = {
    0x20AC, -1,     0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, -1,     0x017D, -1,
    -1,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, -1,     0x017E, 0x0178,
};

// The text may be several characters long, and its bytes above 0x7F are Windows-1252. A hex escape
// swallows every hex digit after it, so a literal like the one for U+2103 is split before its C;
// joined, it would be one escape too large for a char.
struct StandIn {
    char32_t cp;
    const char* text;   // Windows-1252
};

// Sorted by code point. Letters with marks are in the blocks below; this holds the rest.
constexpr StandIn StandIns[] = {
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0149, "'n"},
    {0x01C4, "DZ"}, {0x01C5, "Dz"}, {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"}, {0x01C9, "lj"},
    {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"}, {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F3, "dz"},
    {0x02B9, "'"}, {0x02BA, "\""}, {0x02BB, "'"}, {0x02BC, "'"}, {0x02BD, "'"}, {0x02C8, "'"},
    {0x02CB, "`"}, {0x02D0, ":"}, {0x02DA, "\xB0"}, {0x02DD, "\""},
    {0x2000, " "}, {0x2001, " "}, {0x2002, " "}, {0x2003, " "}, {0x2004, " "}, {0x2005, " "},
    {0x2006, " "}, {0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "},
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2015, "\x97"},
    {0x2016, "||"}, {0x2017, "_"}, {0x201B, "'"}, {0x201F, "\""},
    {0x2023, "\x95"}, {0x2024, "."}, {0x2025, ".."}, {0x2027, "\xB7"},
    {0x2028, " "}, {0x2029, " "}, {0x202F, "\xA0"},
    {0x2032, "'"}, {0x2033, "\""}, {0x2034, "'''"}, {0x2035, "`"}, {0x2036, "``"},
    {0x203C, "!!"}, {0x2043, "-"}, {0x2044, "/"}, {0x2047, "??"}, {0x2048, "?!"}, {0x2049, "!?"},
    {0x204E, "*"}, {0x2052, "%"}, {0x205F, " "},
    {0x2070, "0"}, {0x2071, "i"}, {0x2074, "4"}, {0x2075, "5"}, {0x2076, "6"}, {0x2077, "7"},
    {0x2078, "8"}, {0x2079, "9"}, {0x207A, "+"}, {0x207B, "-"}, {0x207C, "="}, {0x207D, "("},
    {0x207E, ")"}, {0x207F, "n"},
    {0x2080, "0"}, {0x2081, "1"}, {0x2082, "2"}, {0x2083, "3"}, {0x2084, "4"}, {0x2085, "5"},
    {0x2086, "6"}, {0x2087, "7"}, {0x2088, "8"}, {0x2089, "9"}, {0x208A, "+"}, {0x208B, "-"},
    {0x208C, "="}, {0x208D, "("}, {0x208E, ")"},
    {0x20A4, "\xA3"}, {0x20A7, "Pts"}, {0x20A8, "Rs"}, {0x20A9, "W"}, {0x20AA, "NIS"},
    {0x20B9, "Rs"}, {0x20BD, "RUB"},
    {0x2100, "a/c"}, {0x2103, "\xB0" "C"}, {0x2105, "c/o"}, {0x2109, "\xB0" "F"}, {0x2116, "No."},
    {0x2120, "SM"}, {0x2126, "Ohm"}, {0x212A, "K"}, {0x212B, "\xC5"},
    {0x2150, "1/7"}, {0x2151, "1/9"}, {0x2152, "1/10"}, {0x2153, "1/3"}, {0x2154, "2/3"},
    {0x2155, "1/5"}, {0x2156, "2/5"}, {0x2157, "3/5"}, {0x2158, "4/5"}, {0x2159, "1/6"},
    {0x215A, "5/6"}, {0x215B, "1/8"}, {0x215C, "3/8"}, {0x215D, "5/8"}, {0x215E, "7/8"},
    {0x215F, "1/"}, {0x2189, "0/3"},
    {0x2190, "<-"}, {0x2191, "^"}, {0x2192, "->"}, {0x2193, "v"}, {0x2194, "<->"}, {0x2195, "^v"},
    {0x21D0, "<="}, {0x21D2, "=>"}, {0x21D4, "<=>"}, {0x21E6, "<-"}, {0x21E8, "->"},
    {0x2212, "-"}, {0x2213, "-/+"}, {0x2215, "/"}, {0x2216, "\\"}, {0x2217, "*"}, {0x2218, "\xB0"},
    {0x2219, "\xB7"}, {0x221E, "oo"}, {0x2223, "|"}, {0x2236, ":"}, {0x223C, "~"}, {0x2248, "~"},
    {0x2260, "!="}, {0x2261, "=="}, {0x2264, "<="}, {0x2265, ">="}, {0x226A, "<<"}, {0x226B, ">>"},
    {0x22C5, "\xB7"}, {0x22EF, "\x85"}, {0x2303, "^"}, {0x2500, "-"}, {0x2502, "|"},
    {0x25AA, "\x95"}, {0x25AB, "\x95"}, {0x25B8, "\x95"}, {0x25CB, "o"}, {0x25CF, "\x95"},
    {0x25E6, "\x95"}, {0x2605, "*"}, {0x2606, "*"}, {0x2713, "v"}, {0x2714, "v"},
    {0x2717, "x"}, {0x2718, "x"}, {0x2726, "*"}, {0x2727, "*"},
    {0x275B, "'"}, {0x275C, "'"}, {0x275D, "\""}, {0x275E, "\""},
    {0x27E8, "<"}, {0x27E9, ">"}, {0x2E3A, "\x97\x97"}, {0x2E3B, "\x97\x97\x97"},
    {0x3000, " "}, {0x3001, ","}, {0x3002, "."}, {0x300C, "\x93"}, {0x300D, "\x94"},
    {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"}, {0xFB05, "st"},
    {0xFB06, "st"}, {0xFFFD, "?"},
};

// Letters with marks that Windows-1252 lacks, written as their base letter; '.' stands for
// a code point that is not such a letter or that the set has. Each row is 64 code points.
constexpr const char* LatinExtended =   // U+0100 to U+024F
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKkkLlLlLlL"
    "lLlNnNnNn.NnOoOoOo..RrRrRrSsSsSs..TtTtTtUuUuUuUuUuUuWwYy.ZzZz..s"
    "bBBb...CcDDDd....F.G...IKkl..NnOOo..Pp.....tTtTUu.VYyZz........."
    ".............AaIiOoUuUuUuUuUu.AaAa\xC6\xE6GgGgKkOoOo..j...Gg..NnAa\xC6\xE6\xD8\xF8"
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt..Hh.d..ZzAaEeOoOoOoOoYylntj..ACcLTs"
    "z..BU.EeJjQqRrYy";
// Position alone ties a letter to its code point, so a character added or dropped shifts all the
// later ones. The last row starts at U+1EC0, which puts U+1EC7 at its offset 7, an 'e'.
constexpr const char* LatinExtendedAdditional =   // U+1E00 to U+1EFF
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
    "WwWwWwWwWwXxXxYyZzZzZzhtwy..ss..AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy......";

// Gives a view of one character inside block, or an empty one for a '.' or a code point outside
// the block. U+010D in the first block has offset 13, where the letter is 'c'.
std::string_view LetterIn(const char* block, char32_t first, char32_t cp)
{
    const size_t length = std::char_traits<char>::length(block);
    // The order of the tests matters: cp is unsigned, so below first the subtraction would wrap,
    // and the length must be checked before the character is read.
    if (cp < first || cp - first >= length || block[cp - first] == '.') return {};
    return std::string_view(block + (cp - first), 1);
}

}  // namespace

// Byte 0x80 is entry 0 and gives 0x20AC; 0x81 is entry 1 and gives -1, so test for a negative
// result before using it as a character.
int32_t UnicodeOfWindows1252(uint8_t byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : byte;
}

int Windows1252OfUnicode(char32_t cp)
{
    // U+0080 to U+009F are held back here because those byte values mean other characters in this
    // set; they match nothing in the table and end as -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // The index is the distance from 0x80: U+0178 is found at 31, which gives 0x9F.
    for (int i = 0; i < 32; i++)
        if (HighControls[i] == static_cast<int32_t>(cp)) return 0x80 + i;
    return -1;
}

// A '.' in a letter block is not the final answer: U+0132 finds nothing there and gets IJ from the
// list. Characters the set already has, such as 'A', also give an empty view, so emptiness alone
// does not mean that a character is lost. The views point into static storage and outlive the
// call.
std::string_view Transliteration(char32_t cp)
{
    if (std::string_view letter = LetterIn(LatinExtended, 0x0100, cp); !letter.empty()) return letter;
    if (std::string_view letter = LetterIn(LatinExtendedAdditional, 0x1E00, cp); !letter.empty()) return letter;
    // Full-width forms of the printable ASCII characters.
    static const std::array<char, 94> fullWidth = [] {
        // A view needs a character whose address lasts, hence a static table instead of a computed
        // char. It has no closing NUL.
        std::array<char, 94> table{};
        for (int i = 0; i < 94; i++) table[i] = static_cast<char>('!' + i);
        return table;
    }();
    // U+FF21 lies 32 past U+FF01, and entry 32 is '!' + 32, which is 'A'.
    if (cp >= 0xFF01 && cp <= 0xFF5E) return std::string_view(&fullWidth[cp - 0xFF01], 1);
    const StandIn* end = std::end(StandIns);
    // The binary search relies on the list's ascending order. It stops at the first code point not
    // below cp, so a match still has to be confirmed.
    const StandIn* found = std::lower_bound(std::begin(StandIns), end, cp,
                                            [](const StandIn& entry, char32_t key) { return entry.cp < key; });
    if (found != end && found->cp == cp) return found->text;
    return {};
}

// Covers the zero-width space, the joiners, the byte order mark and the variation selectors U+FE00
// to U+FE0F, among others.
bool IsInvisible(char32_t cp)
{
    return cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0x2060 || cp == 0xFEFF || cp == 0x034F ||
           (cp >= 0xFE00 && cp <= 0xFE0F);
}

// Expects a code point up to U+10FFFF that is no surrogate; it does not check. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A result of 0 covers empty, cut-off and malformed input alike and leaves cp untouched, so a
// caller's loop must step on by itself.
size_t DecodeUtf8(const unsigned char* p, size_t n, char32_t& cp)
{
    if (n == 0) return 0;
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    size_t length;
    char32_t value, least;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values past
    // U+10FFFF, so both are refused with the stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (n < length) return 0;
    for (size_t i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (p[i] & 0x3F);
    }
    // The smallest value for the length catches overlong forms: E0 80 AF comes to 0x2F, which is
    // below 0x800.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    cp = value;
    return length;
}

// The state carries over between calls, so E2 may end one piece and 82 AC begin the next. Once a
// byte is refused, the scan stays invalid.
void Utf8Scan::Feed(std::string_view bytes)
{
    // The bounds of the next continuation byte rule out overlong forms, surrogates and code
    // points beyond U+10FFFF, as DecodeUtf8 does.
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!valid_) return;
        if (need_ > 0) {
            valid_ = b >= low_ && b <= high_;
            need_--;
            // Only the byte right after the lead has narrowed bounds; later ones may be anything
            // from 0x80 to 0xBF.
            low_ = 0x80, high_ = 0xBF;
            continue;
        }
        if (b < 0x80) continue;
        low_ = 0x80, high_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) need_ = 1;
        else if (b == 0xE0) need_ = 2, low_ = 0xA0;
        else if (b == 0xED) need_ = 2, high_ = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF) need_ = 2;
        else if (b == 0xF0) need_ = 3, low_ = 0x90;
        else if (b >= 0xF1 && b <= 0xF3) need_ = 3;
        else if (b == 0xF4) need_ = 3, high_ = 0x8F;
        else valid_ = false;
    }
}

bool IsValidUtf8(std::string_view bytes)
{
    // Empty input is valid; a sequence cut off at the end is not, as bytes are still awaited.
    Utf8Scan scan;
    scan.Feed(bytes);
    return scan.Valid();
}

std::string DescribeCharacter(char32_t cp)
{
    char number[16];
    // Four digits are the minimum, not the limit; even eight would fit the buffer.
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(cp));
    std::string text = number;
    if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
        text += " '";
        AppendUtf8(text, cp);
        text += "'";
    }
    return text;
}

}  // namespace cookies
