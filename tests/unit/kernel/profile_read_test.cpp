/*
 * Checks what the profile readers return for names, values, defaults, small buffers, lists,
 * duplicates and numbers. A test usually stores the file's bytes with Use and then asks through
 * Get, which also leaves the returned count in lastCount. That count describes the latest Get
 * only, so it has to be checked before the next one.
 */
#include <string>
#include <vector>

#include <sys/stat.h>

#include <windows.h>

#include "kernel_fixture.h"

namespace {

class ProfileRead : public KernelTest {
protected:
    std::string Get(const char* section, const char* key, const char* fallback = "", int size = 256)
    {
        // The # filler makes a count that runs past the written text visible in the result.
        std::vector<char> buffer(static_cast<size_t>(size) + 8, '#');
        lastCount = GetPrivateProfileString(section, key, fallback, buffer.data(), size, "control.ini");
        // Built from the count and not up to the first zero, because lists have zeros between
        // their names.
        return std::string(buffer.data(), static_cast<size_t>(lastCount));
    }
    void Use(const std::string& bytes)
    {
        GetWindowsDirectory(nullptr, 0);   // creates the directory
        WriteFileBytes(InWindowsDir("control.ini"), bytes);
    }
    int lastCount = 0;
};

TEST_F(ProfileRead, SectionAndKeyNamesMatchWithoutRegardToCase)
{
    Use("[ScreenSaver.Quoravel]\r\nSpeed=4\r\n[\xC4rger]\r\nCl\xE9=oui\r\n");
    EXPECT_EQ(Get("screensaver.QUORAVEL", "SPEED"), "4");
    EXPECT_EQ(Get("\xE4RGER", "CL\xC9"), "oui");   // Windows-1252 accented letters fold too
}

TEST_F(ProfileRead, BlanksAroundNamesAndValuesAndOnePairOfQuotesAreDropped)
{
    // Outer blanks go first, then one pair of like quotes: ' x ' in single quotes keeps its inner
    // blanks, and ""x"" keeps its inner pair. A quote without a like partner stays, and a lone
    // quote is not a pair.
    Use("[ A ]\r\n"
        "  plain  =  two words \t\r\n"
        "quoted=\"  kept blanks  \"\r\n"
        "inner=\"\"x\"\"\r\n"
        "half=\"open\r\n"
        "lone=\"\r\n"
        "empty=\r\n"
        "single= ' x ' \r\n"
        "mixed=\"x'\r\n"
        "pair=\"\"\r\n");
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"plain", "two words"}, {"quoted", "  kept blanks  "}, {"inner", "\"x\""}, {"half", "\"open"},
                 {"lone", "\""},         {"empty", ""},                {"single", " x "},    {"mixed", "\"x'"},
                 {"pair", ""}};
    for (auto [key, value] : cases) EXPECT_EQ(Get("A", key, "default"), value) << key;
    EXPECT_EQ(Get(" a\t", "  plain "), "two words");
}

TEST_F(ProfileRead, AMissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(Get("A", "k", "fallback"), "fallback");
    EXPECT_EQ(lastCount, 8);
    EXPECT_EQ(Get("A", "k", " fallback \t "), " fallback");   // only trailing blanks go
    EXPECT_EQ(lastCount, 9);
    Use("[A]\r\nk=v\r\n");
    EXPECT_EQ(Get("B", "k", "other"), "other");
    // A null default counts as an empty string.
    EXPECT_EQ(Get("A", "missing", nullptr), "");
    EXPECT_EQ(lastCount, 0);
}

TEST_F(ProfileRead, AValueIsCutToTheBufferWithItsZero)
{
    Use("[A]\r\nk=abcdef\r\n");
    char buffer[8] = "#######";
    // The size includes the zero: 4 leaves room for "abc", and 1 for the zero alone.
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, 4, "control.ini"), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, 1, "control.ini"), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetPrivateProfileString("A", "missing", "long default", buffer, 5, "control.ini"), 4);
    EXPECT_STREQ(buffer, "long");
    EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, 0, "control.ini"), 0);
    EXPECT_STREQ(buffer, "long");   // size 0: nothing written
}

TEST_F(ProfileRead, ANullKeyListsTheKeysOfTheSectionEachOnce)
{
    Use("[A]\r\nfirst=1\r\n; comment=no\r\nsecond=2\r\nFIRST=3\r\nno equals sign\r\n[B]\r\nthird=3\r\n");
    // The count covers the zero after each name but not the one that ends the list: 6 for "first"
    // and 7 for "second" make 13. FIRST repeats a name, and the comment and the line without an
    // equals sign name no key.
    EXPECT_EQ(Get("a", nullptr), std::string("first\0second\0", 13));
    EXPECT_EQ(lastCount, 13);

    // Too small: the last name is cut and two zeros end the buffer.
    char buffer[10];
    // Two of the ten bytes are kept for the closing zeros, which leaves 8: "first", its zero and
    // "se".
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buffer, sizeof buffer, "control.ini"), 8);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("first\0se\0\0", 10));

    EXPECT_EQ(Get("missing", nullptr), "");
}

TEST_F(ProfileRead, ANullSectionListsTheSections)
{
    Use("k=before any section\r\n[A]\r\n[B]\r\nx=1\r\n[a]\r\n");
    // The key before any section adds no name, and [a] repeats A, so two names with their zeros
    // make 4.
    EXPECT_EQ(Get(nullptr, nullptr), std::string("A\0B\0", 4));
}

TEST_F(ProfileRead, OfDuplicateSectionsAndKeysTheFirstWins)
{
    Use("[A]\r\nk=first\r\nk=second\r\n[B]\r\n[a]\r\nk=third\r\nonly=later\r\n");
    EXPECT_EQ(Get("A", "k"), "first");
    // The second [a] is not merged into the first, so a key found only there gives the default.
    EXPECT_EQ(Get("A", "only", "unseen"), "unseen");
}

TEST_F(ProfileRead, TheIntegerReaderTakesDigitsUpToTheFirstOtherCharacterIn16Bits)
{
    // Results wrap at 65536: -7 becomes 65529 and 70000 becomes 4464. A key that is present but
    // has no digits gives 0; the default of 99 is for a missing key, and it wraps too, -1 becoming
    // 65535.
    Use("[A]\r\nplain=42\r\nblanks=\"   7\"\r\nnegative=-7\r\nplus=+5\r\ntail=12abc\r\n"
        "letters=abc\r\nempty=\r\nwide=70000\r\nsign=-\r\n");
    const struct {
        const char* key;
        UINT value;
    } cases[] = {{"plain", 42},      {"blanks", 7},   {"negative", 65529}, {"plus", 5}, {"tail", 12},
                 {"letters", 0},     {"empty", 0},    {"wide", 4464},      {"sign", 0}, {"missing", 99}};
    for (auto [key, value] : cases) EXPECT_EQ(GetPrivateProfileInt("A", key, 99, "control.ini"), value) << key;
    EXPECT_EQ(GetPrivateProfileInt("A", "missing", -1, "control.ini"), 65535u);
}

TEST_F(ProfileRead, ANameWithADirectoryIsUsedAsGiven)
{
    // Both files hold the same key with different values, so the answer shows which file was read.
    const std::string elsewhere = scratch / "elsewhere.ini";
    WriteFileBytes(elsewhere, "[A]\r\nk=there\r\n");
    Use("[A]\r\nk=windows\r\n");
    char buffer[32];
    GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, elsewhere.c_str());
    EXPECT_STREQ(buffer, "there");
    GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, "control.ini");
    EXPECT_STREQ(buffer, "windows");
}

TEST_F(ProfileRead, AFifoOrDirectoryInPlaceOfTheFileReadsAsEmptyAtOnce)
{
    GetWindowsDirectory(nullptr, 0);
    // A plain open of a FIFO for reading waits for a writer, so a reader that did that would hang
    // here.
    ASSERT_EQ(mkfifo(InWindowsDir("control.ini").c_str(), 0600), 0);
    EXPECT_EQ(Get("A", "k", "default"), "default");
    ASSERT_EQ(mkdir(InWindowsDir("other.ini").c_str(), 0700), 0);
    EXPECT_EQ(GetPrivateProfileInt("A", "k", 5, "other.ini"), 5u);
}

}  // namespace
