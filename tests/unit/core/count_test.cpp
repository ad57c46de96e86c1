#include <algorithm>
#include <random>
#include <string>

#include "core_fixture.h"
#include "literal_cookie_count.h"
#include "setup/cookie_count.h"

namespace {

std::string Line(size_t length, char first = 'x')
{
    std::string line(length, 'x');
    if (length > 0) line[0] = first;
    return line;
}

// A line of this length with the marker at the given character (counted from 1).
std::string LineWithMarkerAt(size_t length, size_t at)
{
    std::string line = Line(length);
    line[at - 1] = '\x01';
    return line;
}

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; i++) all += text;
    return all;
}

}  // namespace

class CookieCount : public CoreTest {
protected:
    LONG CountOf(const std::string& bytes) { return CountCookies(WriteFile("cookies.dat", bytes).c_str()); }
};

TEST_F(CookieCount, CountsTheLinesThatBeginWithTheMarker)
{
    struct { const char* what; std::string bytes; LONG count; } cases[] = {
        {"empty file", "", 0},
        {"no marker line", "a\r\nb\x01\r\n \x01\r\n", 0},
        {"cookies with CR LF", "\x01\r\nOne\r\n\x01\r\nTwo\r\nlines\r\n\x01\r\nThree\r\n", 3},
        {"the same with bare LF", "\x01\nOne\n\x01\nTwo\nlines\n\x01\nThree\n", 3},
        {"last marker line without a line feed", "\x01\r\nOne\r\n\x01", 2},
        {"text after the marker on its line", "\x01One\r\n", 1},
        {"marker in the middle of a line of 100", LineWithMarkerAt(100, 50) + "\n", 0},
        {"marker at character 255 of a line of 300", LineWithMarkerAt(300, 255) + "\n", 1},
        {"marker at character 509 of a long line", LineWithMarkerAt(600, 509) + "\n", 1},
        {"marker at character 254 or 256", LineWithMarkerAt(300, 254) + "\n" + LineWithMarkerAt(300, 256) + "\n", 0},
        {"a line of 254 and its line feed are two pieces", Line(254, '\x01') + "\n\x01\n", 2},
        {"a line of 253 and its line feed are one piece", Line(253) + "\n\x01\n", 1},
        {"a line of exactly 254 characters after a long one", Line(254) + Line(254, '\x01') + "\n", 1},
        {"markers behind an end-of-text byte", "\x01\r\nOne\r\n\x1A\x01\r\nHidden\r\n", 1},
        {"a lone CR is a character", "\r\x01\r\n\x01\n", 1},
        {"marker lines of one byte, back to back", Repeated("\x01\n", 40000), 40000},
    };
    for (const auto& c : cases) EXPECT_EQ(CountOf(c.bytes), c.count) << c.what;
}

TEST_F(CookieCount, TheEdgesOfTheReadBlocksChangeNothing)
{
    const size_t block = 65536;
    // Text of the given size that ends a line and holds no marker.
    auto filler = [](size_t size) { return std::string(size - 1, 'y') + "\n"; };
    // A line that begins 100 bytes before the end of the first block and runs into the third,
    // with markers at its characters 254 × k (k = 258 in the second block, 259 and 300 in the
    // third, the latter after a lone CR), 254 × 259 + 1, and 254 past the third block's start.
    const size_t lineStart = block - 100;
    std::string longLine = Line(140000);
    for (size_t at : {size_t{254 * 258}, size_t{254 * 259}, size_t{254 * 259 + 1}, 2 * block + 254 - lineStart, size_t{254 * 300}})
        longLine[at] = '\x01';
    longLine[254 * 300 - 1] = '\r';
    struct { const char* what; std::string bytes; LONG count; } cases[] = {
        {"an end-of-text byte first in the file", "\x1A\x01\n", 0},
        {"an end-of-text byte first in the second block", "\x01\n" + filler(block - 2) + "\x1A\x01\n", 1},
        {"an end-of-text byte last in the first block", "\x01\n" + filler(block - 3) + "\x1A\x01\n\x01\n", 1},
        {"a marker first in the second block, inside a line", filler(block - 100) + Line(100) + "\x01\n" + filler(200), 0},
        {"a marker first in the second block, after a line feed", filler(block) + "\x01\n" + filler(200), 1},
        {"a line over three blocks, markers 254 apart and 254 past the third block's start",
         filler(lineStart) + longLine + "\n\x01\n", 4},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile("cookies.dat", c.bytes);
        EXPECT_EQ(CountCookies(path.c_str()), c.count) << c.what;
        EXPECT_EQ(LiteralCookieCount(path.c_str()), c.count) << c.what;
    }
}

TEST_F(CookieCount, AFileThatCannotBeOpenedCountsZero)
{
    EXPECT_EQ(CountCookies(PathOf("missing.dat").c_str()), 0);
    EXPECT_EQ(CountCookies(windowsDirectory.c_str()), 0) << "a directory";
}

TEST_F(CookieCount, ACountAbove65535IsReturnedWhole)
{
    std::string bytes;
    for (int i = 0; i < 70000; i++) bytes += "\x01\r\nA\r\n";
    EXPECT_EQ(CountOf(bytes), 70000);
}

TEST_F(CookieCount, AgreesWithTheLineByLineReaderOnRandomAndAdversarialFiles)
{
    std::mt19937 random(2024);
    // Bytes that matter to the pieces, drawn often; everything else now and then.
    const char special[] = {'\x01', '\r', '\n', 'x', 'x', 'x', 'x', 'x'};
    auto randomFile = [&](size_t size, bool withEndOfText) {
        std::string bytes;
        while (bytes.size() < size) {
            switch (random() % 6) {
            case 0: bytes += Line(random() % 600); break;
            case 1: bytes += Line(254 - random() % 3, random() % 2 ? '\x01' : 'y'); break;
            case 2: bytes += "\r\n\x01\r\n"; break;
            case 3: {
                size_t at = 1 + 254 * (1 + random() % 3);
                bytes += LineWithMarkerAt(at + random() % 300, at);
                break;
            }
            case 4: bytes += (char)(random() % 256); break;
            default: bytes += special[random() % sizeof special]; break;
            }
        }
        if (!withEndOfText) std::replace(bytes.begin(), bytes.end(), '\x1A', 'z');
        return bytes;
    };
    std::vector<std::string> files;
    for (int i = 0; i < 40; i++) files.push_back(randomFile(random() % 5000, i % 8 == 0));
    for (int i = 0; i < 6; i++) files.push_back(randomFile(150000 + random() % 150000, false));
    // CR LF split across the stream's and the count's 64 KiB reads, and markers at their edges.
    // Without a CR before it, a read of the text ends where a read of the file does.
    for (size_t edge : {65536u, 131072u}) {
        for (int shift = -3; shift <= 2; shift++) {
            std::string bytes = randomFile(edge + shift - 1, false).substr(0, edge + shift - 1);
            std::replace(bytes.begin(), bytes.end(), '\r', 'c');
            bytes += "\r\n\x01\r\n";
            bytes += randomFile(3000, false);
            files.push_back(bytes);
        }
    }
    for (size_t i = 0; i < files.size(); i++) {
        std::string path = WriteFile("cookies.dat", files[i]);
        EXPECT_EQ(CountCookies(path.c_str()), LiteralCookieCount(path.c_str())) << "file " << i;
    }
}
