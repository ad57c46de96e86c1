// Bringing Unicode text into Windows-1252 and back, and the fortune files on the way in and out.
#include "tests/unit/cookies/cookie_tool_fixture.h"

#include "tools/cookies/fortunes.h"
#include "tools/cookies/windows1252.h"

using namespace cookies;

namespace {

// An import that writes its cookie file and its warnings into strings.
struct ImportToText {
    std::string Cookies() const { return cookies.str(); }
    std::string Warnings() const { return warnings.str(); }

    // The order of these members matters. They are initialised as declared, and the output is
    // built on the cookie stream, the import on the output and the warning stream.
    std::ostringstream cookies, warnings;
    Output output{cookies};
    FortuneImport import{output, warnings};
};

TEST(Windows1252, EveryDefinedByteMapsToUnicodeAndBack)
{
    // Bytes without a character give a negative code point and are gathered here, so the test
    // fixes which five are undefined as well as the round trip of the other 251.
    std::vector<int> undefined;
    for (int byte = 0; byte < 256; byte++) {
        const int32_t cp = UnicodeOfWindows1252(static_cast<uint8_t>(byte));
        if (cp < 0) {
            undefined.push_back(byte);
            continue;
        }
        EXPECT_EQ(Windows1252OfUnicode(static_cast<char32_t>(cp)), byte) << "byte " << byte;
    }
    EXPECT_EQ(undefined, (std::vector<int>{0x81, 0x8D, 0x8F, 0x90, 0x9D}));
    EXPECT_EQ(Windows1252OfUnicode(0x0141), -1);
}

TEST(Windows1252, CharactersAreKeptReplacedOrLeftOut)
{
    struct Case {
        char32_t cp;
        const char* written;
    };
    const Case cases[] = {
        {0x201C, "\x93"}, {0x2019, "\x92"}, {0x201B, "'"}, {0x2033, "\""},   // quotes
        {0x2014, "\x97"}, {0x2212, "-"}, {0x2011, "-"}, {0x2015, "\x97"},    // dashes
        {0x2026, "\x85"}, {0x20AC, "\x80"}, {0x00BD, "\xBD"},                // in the set already
        {0x00A0, "\xA0"}, {0x2009, " "}, {0x3000, " "}, {0x202F, "\xA0"},    // spaces
        {0x0141, "L"}, {0x0107, "c"}, {0x0151, "o"}, {0x1EBF, "e"}, {0x01E2, "\xC6"}, {0x0133, "ij"},   // letters
        {0x25CF, "\x95"}, {0x2192, "->"}, {0x21D4, "<=>"}, {0x2153, "1/3"}, {0x215E, "7/8"},
        {0xFB01, "fi"}, {0xFF21, "A"}, {0x2264, "<="}, {'\t', "\t"},
        {0x0007, ""}, {0x0085, ""}, {0x1F600, ""}, {0x4E2D, ""}, {0x200B, ""},
    };
    for (auto [cp, written] : cases) {
        ImportToText text;
        // The parentheses matter: with braces the 1 would become a character of its own in front
        // of cp.
        EXPECT_EQ(text.import.ConvertLine(std::u32string(1, cp)), written) << DescribeCharacter(cp);
    }
}

TEST(Windows1252, ReportCountsEachCharacterThatWasReplacedOrLeftOut)
{
    ImportToText text;
    FortuneImport& import = text.import;
    import.ConvertLine(U"a\u2192b\u2192\U0001F600");
    import.ConvertLine(U"\u2192\u200B\u00E9");
    ASSERT_EQ(import.Replaced().size(), 1u);
    // Counts add up over calls of ConvertLine: two arrows in the first line and one in the second
    // make 3. U+00E9 is in the set and so appears in neither report.
    EXPECT_EQ(import.Replaced().at(0x2192).times, 3u);
    EXPECT_EQ(import.Replaced().at(0x2192).standIn, "->");
    ASSERT_EQ(import.Dropped().size(), 1u);   // the zero-width space carries nothing to report
    EXPECT_EQ(import.Dropped().at(0x1F600).times, 1u);
}

TEST(Utf8, OnlyWellFormedSequencesAreValid)
{
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true}, {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", true},
        {"caf\xE9", false},            // Latin-1
        {"\xC0\x80", false},           // overlong NUL
        {"\xED\xA0\x80", false},       // a surrogate
        {"\xF4\x90\x80\x80", false},   // beyond U+10FFFF
        {"\xE2\x80", false},           // cut short
    };
    for (auto [bytes, valid] : cases) {
        EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes;
        // The scan has to carry a sequence over from one piece to the next. Whether the input is
        // valid is asked only after its last byte, as a sequence cut short shows itself only
        // there.
        Utf8Scan byteByByte;
        for (const char* p = bytes; *p; p++) byteByByte.Feed(std::string_view(p, 1));
        EXPECT_EQ(byteByByte.Valid(), valid) << bytes;
    }
}

TEST(FortuneImport, SayingsBecomeCookiesWithCrLfAndBlankSayingsGoInPiecesOfAnySize)
{
    // Blank lines at the start and end of a saying go, blank ones inside it stay, and a saying of
    // nothing but blanks yields no cookie. The last line has no line end and still counts.
    const std::string fortunes = "first\nline two\n%\r\n\r\nsecond\r\n \n\t\nafter blanks\n\n%\n\n  \n%\n%\n\tthird ";
    const std::string cookies = CookieFileOf({{"first", "line two"}, {"second", " ", "\t", "after blanks"}, {"\tthird "}});
    // Pieces of 1 byte part each CR from its LF and each % from its line end; the whole text in
    // one piece is the plain case. The result must not depend on where the cuts fall.
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{5}, fortunes.size()}) {
        ImportToText text;
        text.import.BeginFile("f", FortuneEncoding::Utf8);
        for (size_t at = 0; at < fortunes.size(); at += piece) text.import.Feed(std::string_view(fortunes).substr(at, piece));
        text.import.EndFile();
        EXPECT_EQ(text.Cookies(), cookies) << "pieces of " << piece;
        EXPECT_EQ(text.import.Sayings(), 3u);
        EXPECT_EQ(text.Warnings(), "");
    }
}

TEST(FortuneImport, EachFileIsUtf8WhenValidElseLatin1WithWindowsLetters)
{
    ImportToText text;
    // The byte order mark is dropped and does not reach the cookie. It stands in a literal of its
    // own because the c that follows is a hexadecimal digit.
    text.import.AddFortunes("utf8", "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D\n");
    // One invalid byte decides for the whole file: the pair C3 A9 in its first saying, though
    // valid UTF-8, stays two characters. 0x93 and 0x94 are read as the Windows quotes.
    text.import.AddFortunes("latin1", "caf\xC3\xA9\n%\ncaf\xE9 \x93q\x94\n");
    EXPECT_EQ(text.Cookies(), CookieFileOf({{"caf\xE9 \x93q\x94"}, {"caf\xC3\xA9"}, {"caf\xE9 \x93q\x94"}}));
}

TEST(FortuneImport, InputReadOnceTurnsToLatin1AtItsFirstLineThatIsNotUtf8)
{
    ImportToText text;
    text.import.BeginFile("(pipe)", FortuneEncoding::Utf8UntilInvalid);
    text.import.Feed("caf\xC3\xA9\n%\ncaf\xE9\n\xC3\xA9\n");
    text.import.EndFile();
    EXPECT_EQ(text.Cookies(), CookieFileOf({{"caf\xE9"}, {"caf\xE9", "\xC3\xA9"}}));
    EXPECT_EQ(text.Warnings(), "quoravel-cookies: (pipe):3: not UTF-8; this line and the rest of the input are read as Latin-1\n");
}

TEST(FortuneImport, BackspaceKeepsTheCharacterStruckLast)
{
    ImportToText text;
    // Two backspaces go back over both underscores, so UN takes their place. In the last saying
    // the backspace has nothing before it and is simply dropped.
    text.import.AddFortunes("f", "a *__\b\bUN*lucky week\n%\nfl'\bechettes\n%\n\bx\n");
    EXPECT_EQ(text.Cookies(), CookieFileOf({{"a *UN*lucky week"}, {"flechettes"}, {"x"}}));
}

TEST(FortuneImport, SayingsTheSaverCannotShowWholeAreKeptWithAWarning)
{
    std::string longSaying, wideSaying;
    for (int i = 0; i < 85; i++) longSaying += "line\n";
    for (int i = 0; i < 50; i++) wideSaying += std::string(98, 'w') + "\n";   // 100 bytes with CR LF
    ImportToText text;
    text.import.AddFortunes("f.txt", "short\n%\n" + longSaying + "%\n" + wideSaying);
    EXPECT_EQ(text.import.Sayings(), 3u);
    // 3 bytes of marker line, then 100 per line: lines 41 to 50 end at or past byte 4096.
    EXPECT_EQ(text.Warnings(), "quoravel-cookies: f.txt:3: saying 2 has 85 lines: the saver shows the first 79\n"
                               "quoravel-cookies: f.txt:89: saying 3 is longer than the 4096 bytes the saver reads: "
                               "its last 10 shown line(s) are never shown\n");
    // The warning does not shorten anything: all 85 lines are in the cookie file.
    EXPECT_NE(text.Cookies().find(CookieFileOf({std::vector<std::string>(85, "line")})), std::string::npos);
}

class ImportAndExport : public CookieToolTest {};

TEST_F(ImportAndExport, ExportThenImportGivesBackTheCookieFile)
{
    // Every character here has an exact Unicode counterpart and no line is a lone %, so nothing is
    // replaced on the way. The empty line stands inside its cookie, where the import keeps it.
    const std::string cookies =
        CookieFileOf({{"Caf\xE9 \x93quoted\x94 \x80 5", "\tindented"}, {"one"}, {"two", "", "after a blank"}});
    const std::string source = WriteFile("c.dat", cookies);
    const ToolRun exported = Run({"export", source, "-o", PathOf("f.txt")});
    ASSERT_EQ(exported.status, ExitClean) << exported.err;
    // The % stands between sayings only, with none after the last.
    EXPECT_EQ(ReadFile(PathOf("f.txt")),
              "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC 5\n\tindented\n%\none\n%\ntwo\n\nafter a blank\n");
    const ToolRun imported = Run({"import", PathOf("f.txt"), "-o", PathOf("back.dat")});
    ASSERT_EQ(imported.status, ExitClean) << imported.err;
    EXPECT_EQ(ReadFile(PathOf("back.dat")), cookies);
}

TEST_F(ImportAndExport, ExportKeepsTextAndStructureAndSaysWhatItLeftOut)
{
    const std::string source =
        WriteFile("c.dat", "notes\r\n\x01 on the marker line\r\nnext\n%\r\n\x01\r\n\r\n\x01\r\nbell\x07\x81!\r\n");
    const ToolRun run = Run({"export", source});
    EXPECT_EQ(run.status, ExitWarnings);
    // Text behind the marker becomes the first line of its saying. A line holding only % would
    // read as a separator, so a space is added to it. The cookie without text leaves no empty
    // saying behind.
    EXPECT_EQ(run.out, " on the marker line\nnext\n% \n%\nbell!\n");
    EXPECT_NE(run.err.find("5 bytes before the first marker are not exported"), std::string::npos);
    EXPECT_NE(run.err.find("1 cookie(s) without text left out"), std::string::npos);
    EXPECT_NE(run.err.find("written as '% '"), std::string::npos);
    EXPECT_NE(run.err.find("byte 0x07 left out x1"), std::string::npos);
    EXPECT_NE(run.err.find("byte 0x81 left out x1"), std::string::npos);
}

TEST_F(ImportAndExport, ImportReportsWhatItReplacedAndWritesNothingWithoutSayings)
{
    const std::string input = WriteFile("in.txt", "go \xE2\x86\x92 here \xF0\x9F\x98\x80\n");
    const ToolRun run = Run({"import", input});
    EXPECT_EQ(run.status, ExitClean);
    // The space before the dropped character stays, and neither a replacement nor an omission
    // turns the status into a warning.
    EXPECT_EQ(run.out, CookieFileOf({{"go -> here "}}));
    EXPECT_NE(run.err.find("replaced 1 character:\n  U+2192 '\xE2\x86\x92' as \"->\" x1"), std::string::npos);
    EXPECT_NE(run.err.find("left out 1 character:\n  U+1F600"), std::string::npos);

    // Only blanks and separators: without a saying the output file is not even created.
    const ToolRun empty = Run({"import", WriteFile("blank.txt", "%\n\n%\n"), "-o", PathOf("out.dat")});
    EXPECT_EQ(empty.status, ExitWarnings);
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.dat")));
}

TEST_F(ImportAndExport, AFailedImportLeavesTheOutputFileAsItWas)
{
    const std::string out = WriteFile("out.dat", "before");
    // The good file comes first, so the import has already taken in a saying when the second one
    // fails. The length 3 is given because the data starts with a NUL.
    const ToolRun binary = Run({"import", WriteFile("ok.txt", "fine\n"), WriteFile("x.dat", std::string("\x00\x01\x02", 3)), "-o", out});
    EXPECT_EQ(binary.status, ExitFailure);
    EXPECT_NE(binary.err.find("x.dat: holds binary data"), std::string::npos);
    const ToolRun missing = Run({"import", PathOf("missing.txt"), "-o", out});
    EXPECT_EQ(missing.status, ExitFailure);
    EXPECT_NE(missing.err.find("missing.txt: no such file"), std::string::npos);
    EXPECT_EQ(ReadFile(out), "before");
    // No temporary file is left beside it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 3);
}

}  // namespace
