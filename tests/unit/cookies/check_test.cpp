// check and count: what the saver will make of a file, each surprise on a tiny file, and
// the inputs that cannot be read.
#include "tests/unit/cookies/cookie_tool_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include "display/cookie_pick.h"
#include "display/cookie_random.h"
#include "setup/cookie_count.h"
#include "tools/cookies/pick_reach.h"

using namespace cookies;

namespace {

class Check : public CookieToolTest {};

TEST_F(Check, ACleanFileHasNoWarnings)
{
    // Each marker line takes 3 bytes and each text line its length plus 2: 3 + 5 + 5 for the first
    // cookie and 3 + 15 for the second make 31.
    const ToolRun run = Run({"check", WriteFile("c.dat", CookieFileOf({{"One", "two"}, {"Three\tand tab"}}))});
    EXPECT_EQ(run.status, ExitClean);
    EXPECT_NE(run.out.find("c.dat: 31 bytes, 2 cookies; the setup dialog counts 2."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("No warnings."), std::string::npos);
}

TEST_F(Check, EachSurpriseIsWarnedWithItsOffsetAndCookie)
{
    struct Case {
        std::string bytes;
        std::string warning;   // the start of the line, then a piece of its text
        std::string text;
    };
    // Put in front of most cases so that the faulty cookie is number 2, with its marker at offset
    // 7 and its first text line at offset 10. That is how the expected offsets arise: in
    // "unix\nend\n" the first LF stands at 10 + 4 = 14.
    const std::string ok = "\x01\r\nok\r\n";   // 7 bytes
    // The reported offset is that of the offending byte where there is one, such as the X behind a
    // marker at 7 + 1 = 8. For a cookie without text it is the marker, and for an unfinished last
    // line the start of that line.
    const Case cases[] = {
        {"intro\r\n" + ok, ":0: text before the first marker: 5 bytes", "never shown"},
        {ok + "\x01\r\nunix\nend\n", ":14: cookie 2: a line ends in LF without CR (2 times", "shows nothing of this cookie"},
        {ok + "\x01\r\na\r\nb\nc\r\n", ":14: cookie 2: a line ends in LF without CR", "text after it up to the next CR"},
        {ok + "\x01\r\nlone\rCR\r\n", ":14: cookie 2: CR without LF", "skips the byte after the CR"},
        {ok + "\x01\r\nsplit\x01here\r\n", ":15: cookie 3: the marker stands inside a line", "before it on that line"},
        {ok + "\x01Xtext\r\n", ":8: cookie 2: text follows the marker", "without its first character"},
        {ok + "\x01\r\nlast", ":10: cookie 2: the last line has no CR LF", "does not show it"},
        {ok + "\x01\r\n\r\n", ":7: cookie 2: no text", "black screen"},
        {ok + "\x01\r\ncaf\xC3\xA9\r\n", ":13: cookie 2: UTF-8 text: U+00E9 '\xC3\xA9' shows as '\xC3\x83\xC2\xA9'", ""},
        {ok + "\x01\r\nx\x8Dy\r\n", ":11: cookie 2: byte 0x8D is not a Windows-1252 character", ""},
        {ok + "\x01\r\nx\x1B[1m\r\n", ":11: cookie 2: control byte 0x1B", ""},
        {ok + "\x01\r\nx\x1A\r\n" + ok, ":11: cookie 2: byte 0x1A: the setup dialog stops counting", ""},
        {ok + "\x01\r\nx" + std::string(1, '\0') + "y\r\n", ":11: cookie 2: NUL byte", "rest of the line is not shown"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile("case.dat", c.bytes);
        const ToolRun run = Run({"check", path});
        EXPECT_EQ(run.status, ExitWarnings) << c.warning;
        // The path goes in front of the expected start, which ties the offset and cookie number to
        // this file. The text is then looked for only up to the end of the same line, so a piece
        // of another warning cannot satisfy it.
        const size_t at = run.out.find(path + c.warning);
        ASSERT_NE(at, std::string::npos) << "expected " << c.warning << " in\n" << run.out;
        EXPECT_NE(run.out.substr(at, run.out.find('\n', at) - at).find(c.text), std::string::npos) << run.out;
    }
}

TEST_F(Check, LongCookiesAreWarnedWhereTheSaverStopsShowingThem)
{
    std::string many = "\x01\r\n";
    // Gives cookie 1 two text lines more than the 79 the saver shows, while its 3 + 81 * 3 = 246
    // bytes stay far below one block. Only the line limit is hit here, and only the byte limit by
    // the 41 lines of the next cookie.
    for (int i = 0; i < 81; i++) many += "l\r\n";
    // 3 bytes of marker line and 41 lines of 100 bytes: the CR of the 41st lies at byte 4098.
    std::string wideLines = "\x01\r\n";
    for (int i = 0; i < 41; i++) wideLines += std::string(98, 'w') + "\r\n";
    const std::string path = WriteFile("long.dat", many + wideLines);
    const ToolRun run = Run({"check", path});
    EXPECT_NE(run.out.find(path + ":0: cookie 1: 81 text lines: the saver shows only the first 79"), std::string::npos) << run.out;
    // The second cookie starts where the first ends, so its marker offset is the size of the
    // first, 246.
    EXPECT_NE(run.out.find(path + ":" + std::to_string(many.size()) + ": cookie 2: longer than one 4096-byte block: its last line ends"),
              std::string::npos)
        << run.out;
}

TEST_F(Check, CountDiffersWhereTheSetupDialogSeesOtherMarkers)
{
    // The first cookie takes 6 bytes and the line with the marker inside it 5, so 0x1A stands at
    // offset 11. The file has three markers, but the dialog passes over the one inside the line
    // and stops before the last, which leaves 1.
    const std::string path = WriteFile("c.dat", CookieFileOf({{"a"}}) + "x\x01y\r\n" + "\x1A" + CookieFileOf({{"b"}}));
    const ToolRun run = Run({"check", path});
    EXPECT_NE(run.out.find("3 cookies; the setup dialog counts 1."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("stops at the byte 0x1A at offset 11"), std::string::npos) << run.out;
}

TEST(PickReach, TheBoundsComeFromStatesThatDrawThem)
{
    // The exhaustive walk found the deepest offset, and the last of the unbroken run, at these states.
    CookieRandom = 1782870903u;
    EXPECT_EQ(RandomFileOffset(0xFFFFFFFFu), DeepestOffset);
    CookieRandom = 622997082u;
    EXPECT_EQ(RandomFileOffset(0xFFFFFFFFu), OffsetsAllDrawnBelow - 1);
    // Samples 4 * 20000 draws from both ends of the 16-bit seed range and from between. This can
    // refute the bound but not prove it; the two states above show that it is reached.
    for (WORD seed : {0, 1, 4096, 65535}) {
        SeedCookieRandom(seed);
        for (int i = 0; i < 20000; i++) EXPECT_LE(RandomFileOffset(0xFFFFFFFFu), DeepestOffset);
    }
}

TEST_F(Check, MarkersBeyondThePicksReachAreNeverOrRarelyShown)
{
    std::string file;
    auto cookieUpTo = [&](uint64_t end) {
        // Appends one cookie that ends exactly at offset end, so the next marker lands there. The
        // subtractions are unsigned: end has to lie at least 5 bytes past the current size, 3 for
        // the marker line and 2 for the last CR LF.
        file += "\x01\r\n";
        while (end - file.size() > 200) file += std::string(98, 'x') + "\r\n";
        // Fills what is left to the byte. For an end 50 bytes on, the marker line leaves 47, so 45
        // letters and CR LF follow.
        file += std::string(end - file.size() - 2, 'y') + "\r\n";
    };
    cookieUpTo(OffsetsAllDrawnBelow - 10);
    const uint64_t stillPicked = file.size();   // the offsets just before it are always drawn
    cookieUpTo(DeepestOffset + 100);
    const uint64_t rarely = file.size();   // reached only from the sparse offsets near the deepest one
    cookieUpTo(DeepestOffset + 300);
    const uint64_t never = file.size();   // the cookie before it takes every offset up to the deepest
    cookieUpTo(never + 50);
    cookieUpTo(never + 100);
    const std::string path = WriteFile("big.dat", file);
    const std::string out = Run({"check", path}).out;
    // Gives the first 20 characters after "the pick " in the warning for this marker and cookie,
    // or "picked" if there is no such warning. Hence the expected "never reaches this m", cut off
    // after 20 characters.
    auto reachOf = [&](uint64_t marker, int cookie) {
        const std::string start = path + ":" + std::to_string(marker) + ": cookie " + std::to_string(cookie) + ": the pick ";
        const size_t at = out.find(start);
        return at == std::string::npos ? std::string("picked") : out.substr(at + start.size(), 20);
    };
    EXPECT_EQ(reachOf(stillPicked, 2), "picked");
    EXPECT_EQ(reachOf(rarely, 3), "reaches this marker ");
    EXPECT_NE(out.find("3: the pick reaches this marker only from a few rare offsets"), std::string::npos) << out;
    EXPECT_EQ(reachOf(never, 4), "never reaches this m");
    // A marker just behind one out of reach is out of reach too, and gets a warning of its own.
    EXPECT_EQ(reachOf(never + 50, 5), "never reaches this m");
}

TEST_F(Check, UnreadableInputsFailWithTheirReason)
{
    const std::string fifo = PathOf("fifo");
    // Nothing ever writes to this FIFO, so a command that opened it in the ordinary blocking way
    // would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(PathOf("dir"));
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {PathOf("missing.dat"), "missing.dat: no such file"},
        {PathOf("dir"), "dir: is a directory, not a cookie file"},
        {fifo, "fifo: is a FIFO, not a cookie file"},
    };
    for (const char* command : {"check", "count", "export", "pick"}) {
        for (const Case& c : cases) {
            const ToolRun run = Run({command, c.path});
            EXPECT_EQ(run.status, ExitFailure) << command << " " << c.path;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << command << ": " << run.err;
            // Scripts read standard output, so a failed command leaves it empty and gives its
            // reason on the error stream.
            EXPECT_EQ(run.out, "");
        }
    }
}

TEST_F(Check, AFileThatCannotBeReadFailsInEveryCommand)
{
    // It opens, claims to be an empty regular file, and every read of it fails.
    const std::string unreadable = "/proc/self/mem";
    for (const char* command : {"check", "count", "export", "import"}) {
        const ToolRun run = Run({command, unreadable});
        EXPECT_EQ(run.status, ExitFailure) << command << ": " << run.out;
        // The wording after the path is the C library's text for EIO. The first read asks for
        // address 0 of the process, which is not mapped.
        EXPECT_NE(run.err.find(unreadable + ": Input/output error"), std::string::npos) << command << ": " << run.err;
    }
}

TEST_F(Check, AFileWithoutReadPermissionFails)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = WriteFile("secret.dat", CookieFileOf({{"x"}}));
    // The mode is taken away after writing, since the test itself could not open the file again
    // afterwards.
    chmod(path.c_str(), 0);
    const ToolRun run = Run({"check", path});
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_NE(run.err.find("secret.dat: permission denied"), std::string::npos);
}

TEST_F(Check, EmptyAndBinaryFilesAreCalledSo)
{
    const std::string empty = WriteFile("empty.dat", "");
    // The literal is split because E is a hexadecimal digit and would be read as part of the \x7F
    // escape. The length 10 is given because the bytes include NULs, at which a plain C string
    // would end.
    const std::string binary = WriteFile("prog.bin", std::string("\x7F" "ELF\x02\x01\x01\x00\x00\x01", 10));
    EXPECT_EQ(Run({"check", empty}).status, ExitWarnings);
    EXPECT_NE(Run({"check", empty}).out.find("the file is empty: the saver shows a black screen"), std::string::npos);
    EXPECT_NE(Run({"check", binary}).out.find("this looks like binary data"), std::string::npos);

    const ToolRun countEmpty = Run({"count", empty});
    EXPECT_EQ(countEmpty.status, ExitWarnings);
    // Standard output stays a bare number even with a warning, which goes to the error stream.
    EXPECT_EQ(countEmpty.out, "0\n");
    EXPECT_NE(countEmpty.err.find("the file is empty"), std::string::npos);
    const ToolRun countBinary = Run({"count", binary});
    EXPECT_EQ(countBinary.status, ExitWarnings);
    EXPECT_NE(countBinary.err.find("binary data"), std::string::npos);
    // Checking and counting can still give an answer for such files, so they only warn. Picking or
    // exporting has no cookie to deliver and fails.
    EXPECT_EQ(Run({"pick", empty}).status, ExitFailure);
    EXPECT_EQ(Run({"pick", binary}).status, ExitFailure);
    EXPECT_EQ(Run({"export", binary}).status, ExitFailure);
}

TEST_F(Check, CountPrintsWhatTheSetupDialogCounts)
{
    // A marker at character 255 of a long line counts as well, as the dialog's line reader sees it.
    const std::string path = WriteFile("c.dat", CookieFileOf({{"a"}, {"b"}}) + std::string(254, 'x') + "\x01\r\n" + "\x1A" + CookieFileOf({{"c"}}));
    const ToolRun run = Run({"count", path});
    EXPECT_EQ(run.status, ExitClean);
    // Compares with the dialog's own counting function; the fixed 3 below then keeps both from
    // being wrong in the same way. The cookies a and b and the marker after 254 letters count, and
    // the one behind 0x1A does not.
    EXPECT_EQ(run.out, std::to_string(CountCookies(path.c_str())) + "\n");
    EXPECT_EQ(run.out, "3\n");
}

TEST_F(Check, CommandLinesAreChecked)
{
    const std::string path = WriteFile("c.dat", CookieFileOf({{"a"}}));
    // In turn: no command, an unknown one, no file, one file too many, an unknown option, an
    // option without its value, a count of zero, a number with a letter behind it, and a seed one
    // above the largest 16-bit value.
    const std::vector<std::string> wrong[] = {
        {}, {"frobnicate"}, {"count"}, {"count", path, path}, {"check", "--bogus", path}, {"pick", path, "-n"},
        {"pick", path, "-n", "0"}, {"pick", path, "-n", "12x"}, {"pick", path, "--seed", "65536"},
    };
    // The list holds an empty command line, which has no first word to print.
    for (const auto& args : wrong) EXPECT_EQ(Run(args).status, ExitFailure) << (args.empty() ? "" : args[0]);
    for (const char* command : {"count", "check", "import", "export", "pick"}) {
        const ToolRun help = Run({command, "--help"});
        EXPECT_EQ(help.status, ExitClean);
        // rfind with start 0 can match only at the very beginning, so this tests that the help
        // opens with the usage line of its own command.
        EXPECT_EQ(help.out.rfind(std::string("usage: quoravel-cookies ") + command, 0), 0u) << help.out;
    }
    EXPECT_NE(Run({"--help"}).out.find("commands:"), std::string::npos);
}

}  // namespace
