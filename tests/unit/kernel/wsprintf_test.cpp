/*
 * Checks wsprintf through tables of formats and expected texts. The helper Format makes one call,
 * compares the returned count with the length of the text and hands the text back; the last test
 * calls wsprintf directly to see where its output ends.
 */
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // Larger than the 1024 bytes wsprintf writes at most, so no format can overrun it.
    char buffer[1100];
    const int count = wsprintf(buffer, format, args...);
    EXPECT_EQ(count, lstrlen(buffer)) << format;
    return buffer;
}

TEST(Wsprintf, FormatsTheConversionsTheProgramUses)
{
    // Without l only the low 16 bits count: 70000 - 65536 gives 4464, and 0x1ABCD prints as abcd.
    // With l all 32 bits do. A lone % at the end disappears, and an unknown conversion prints its
    // own letter.
    const struct {
        std::string got;
        const char* expected;
    } cases[] = {
        {Format("%d", 42), "42"},
        {Format("%d", -19), "-19"},
        {Format("%d", 65535), "-1"},   // 16-bit, as the platform's %d
        {Format("%u", 70000), "4464"},
        {Format("%u", -1), "65535"},
        {Format("%ld", LONG{70000}), "70000"},
        {Format("%ld", LONG{-2147483647 - 1}), "-2147483648"},
        {Format("%lu", DWORD{4000000000u}), "4000000000"},
        {Format("%x", 0x1ABCD), "abcd"},
        {Format("%X", 255), "FF"},
        {Format("%lx", LONG{0x1ABCD}), "1abcd"},
        {Format("%s and %s", "this", "that"), "this and that"},
        {Format("%c%c", 'o', 'k'), "ok"},
        {Format("100%%"), "100%"},
        {Format("There are %ld cookies.", LONG{123456}), "There are 123456 cookies."},
        {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {Format("trailing %"), "trailing "},
        {Format("%q"), "q"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Wsprintf, HonoursWidthLeftAlignAndZeroFill)
{
    // Left alignment overrides zero fill. The sign counts towards the width and stands before the
    // zeros, so -42 in width 5 becomes -0042. A width never cuts: 1234 stays whole in width 1.
    const struct {
        std::string got;
        const char* expected;
    } cases[] = {
        {Format("[%5d]", 42), "[   42]"},     {Format("[%-5d]", 42), "[42   ]"},  {Format("[%05d]", -42), "[-0042]"},
        {Format("[%-05d]", 7), "[7    ]"},    {Format("[%04x]", 0xAB), "[00ab]"}, {Format("[%6s]", "ab"), "[    ab]"},
        {Format("[%-6s]", "ab"), "[ab    ]"}, {Format("[%1d]", 1234), "[1234]"}, {Format("[%3c]", 'x'), "[  x]"},
        {Format("[%08lu]", DWORD{123}), "[00000123]"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Wsprintf, WritesTheSixteenAttrNumbersOfADefaultFont)
{
    // One argument taken at the wrong size would shift all the numbers after it.
    EXPECT_EQ(Format("%d %d %d %d %d %u %u %u %u %u %u %u %u %d %d %d", -19, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34, 0, 0, 255),
              "-19 0 0 0 700 0 0 0 0 3 2 1 34 0 0 255");
}

TEST(Wsprintf, CutsItsOutputAt1024BytesWithTheZero)
{
    const std::string longText(2000, 'x');
    char buffer[1100];
    // The fill makes any byte written past the limit visible.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // 1023 letters and the zero fill bytes 0 to 1023, so %d adds nothing and byte 1024 keeps its
    // '#'.
    EXPECT_EQ(wsprintf(buffer, "%s%d", longText.c_str(), 5), 1023);
    EXPECT_EQ(std::string(buffer), std::string(1023, 'x'));
    EXPECT_EQ(buffer[1024], '#');
}

}  // namespace
