/*
 * Checks the ANSI case functions and the lstr family against fixed tables of bytes and results.
 * Case changes happen in place, so a test often runs AnsiLower on the text AnsiUpper has just
 * changed, and the order of those calls matters.
 */
#include <cstdint>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(AnsiCase, MapsWindows1252LettersBothWays)
{
    // No single offset links the pairs: 0xE0 to 0xC0 is 0x20 apart, 0x9A to 0x8A is 0x10, and 0xFF
    // to 0x9F is 0x60.
    const struct {
        unsigned char lower, upper;
    } pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0}, {0xE9, 0xC9}, {0xF6, 0xD6}, {0xF8, 0xD8},
                 {0xFE, 0xDE}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (auto [lower, upper] : pairs) {
        char text[2] = {static_cast<char>(lower), 0};
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpper(text)[0]), upper) << int(lower);
        EXPECT_EQ(static_cast<unsigned char>(AnsiLower(text)[0]), lower) << int(upper);
    }
}

TEST(AnsiCase, LeavesEverythingWithoutACounterpartAlone)
{
    // Sharp s and micro have no upper case here; the division and multiplication signs sit
    // among the letters but are none.
    const unsigned char unchanged[] = {0xDF, 0xB5, 0xF7, 0xD7, '@', '[', '`', '{', '0', 0x80, 0xAA};
    for (unsigned char c : unchanged) {
        char text[2] = {static_cast<char>(c), 0};
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpper(text)[0]), c) << int(c);
        EXPECT_EQ(static_cast<unsigned char>(AnsiLower(text)[0]), c) << int(c);
    }
}

TEST(AnsiCase, ConvertsAWholeStringInPlaceOrACharacterPassedInThePointer)
{
    char text[] = "Caf\xE9 Cr\xE8me \xFF";
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "CAF\xC9 CR\xC8ME \x9F");
    EXPECT_STREQ(AnsiLower(text), "caf\xE9 cr\xE8me \xFF");
    // A pointer value as small as 'q' is taken as the character itself and comes back converted,
    // not dereferenced.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{'q'}))), uintptr_t{'Q'});
}

TEST(Lstr, CompareCopyAndConcatenate)
{
    // Results are exactly -1, 0 or 1. Bytes compare as unsigned, so "\xFF" sorts after "a" in both
    // columns.
    const struct {
        const char *a, *b;
        int exact, folded;
    } cases[] = {
        {"abc", "abc", 0, 0},     {"abc", "ABC", 1, 0},      {"a", "b", -1, -1},   {"ab", "a", 1, 1},
        {"", "a", -1, -1},        {"\xE9t\xE9", "\xC9T\xC9", 1, 0}, {"B", "a", -1, 1}, {"\xFF", "a", 1, 1},
    };
    for (auto [a, b, exact, folded] : cases) {
        EXPECT_EQ(lstrcmp(a, b), exact) << a << " " << b;
        EXPECT_EQ(lstrcmpi(a, b), folded) << a << " " << b;
    }
    // The two parts have 11 and 9 characters, hence the length of 20. Null arguments give null, or
    // length 0.
    char buffer[32];
    EXPECT_EQ(lstrcpy(buffer, "C:/WINDOWS/"), buffer);
    EXPECT_EQ(lstrcat(buffer, "orbex.hlp"), buffer);
    EXPECT_STREQ(buffer, "C:/WINDOWS/orbex.hlp");
    EXPECT_EQ(lstrlen(buffer), 20);
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcpy(buffer, nullptr), nullptr);
    EXPECT_EQ(lstrcat(nullptr, "x"), nullptr);
}

}  // namespace
