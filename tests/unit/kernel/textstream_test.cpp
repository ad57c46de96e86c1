/*
 * Checks the reading side of the crt stdio functions on files written byte by byte into a scratch
 * directory. The fixture writes each text to a new file, reads it back with fread or fgets and
 * returns what came out, which the tests compare with tables or with AsText, a plain restatement
 * of the text mode rule. Random texts and many read sizes are there to show that the result
 * depends on the bytes alone and not on how the reads fall.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "kernel_fixture.h"
#include "platform/include/crt_stdio.h"

namespace {

using namespace std::string_literals;

// Owns the scratch directory and the file counter; gtest builds a new fixture for each test, so no
// file passes from one test to the next.
class TextStream : public ::testing::Test {
protected:
    std::string File(const std::string& bytes)
    {
        // The counter gives every call its own name, so a later text does not overwrite a file
        // that a test still has open.
        const std::string path = scratch / ("file" + std::to_string(++files_));
        WriteFileBytes(path, bytes);
        return path;
    }
    // Everything fread gives, in reads of the given size.
    std::string ReadAll(const std::string& bytes, const char* mode, size_t chunk = 4096)
    {
        crt::FILE* f = crt::fopen(File(bytes).c_str(), mode);
        EXPECT_NE(f, nullptr);
        // EXPECT_NE records the failure but goes on, so the null stream has to be left here.
        if (!f) return {};
        std::string out;
        std::vector<char> buffer(chunk);
        // With an item size of 1 the result counts bytes, and appending by count keeps zero bytes
        // that a C string would lose.
        for (size_t n; (n = crt::fread(buffer.data(), 1, chunk, f)) > 0;) out.append(buffer.data(), n);
        EXPECT_TRUE(crt::feof(f));
        EXPECT_FALSE(crt::ferror(f));
        crt::fclose(f);
        return out;
    }
    // Collects the pieces fgets returns. Each is taken as a C string, so a zero byte in the text
    // would cut its piece short; callers pass texts without one.
    std::vector<std::string> Lines(const std::string& bytes, int limit)
    {
        crt::FILE* f = crt::fopen(File(bytes).c_str(), "r");
        EXPECT_NE(f, nullptr);
        std::vector<std::string> pieces;
        std::vector<char> buffer(static_cast<size_t>(limit) + 1);
        while (crt::fgets(buffer.data(), limit, f)) pieces.emplace_back(buffer.data());
        crt::fclose(f);
        return pieces;
    }
    ScratchDirectory scratch;

private:
    int files_ = 0;
};

TEST_F(TextStream, TextModeFoldsCrLfAndStopsAtControlZ)
{
    // The literal is split after \x1A because the "a" and "f" of "after" would otherwise be read
    // as more hex digits. The s suffix keeps the bytes behind \0.
    const struct {
        std::string bytes, text, binary;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
        {"lone\rcr\r", "lone\rcr\r", "lone\rcr\r"},
        {"cr\r\r\nlf", "cr\r\nlf", "cr\r\r\nlf"},
        {"before\x1A" "after\r\n", "before", "before\x1A" "after\r\n"},
        {"\x1A", "", "\x1A"},
        {"nul\0byte"s, "nul\0byte"s, "nul\0byte"s},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Reads of one byte part every CR from its LF, so the folding has to work across calls.
        for (size_t chunk : {size_t{1}, size_t{3}, size_t{4096}}) {
            EXPECT_EQ(ReadAll(c.bytes, "r", chunk), c.text) << chunk;
            EXPECT_EQ(ReadAll(c.bytes, "rb", chunk), c.binary) << chunk;
        }
    }
}

// The rule itself, for comparison: CR LF reads as LF, and nothing from 0x1A on is read.
std::string AsText(const std::string& bytes)
{
    std::string text;
    // Only a CR directly before LF is dropped: "cr\r\r\nlf" keeps its first CR and becomes
    // "cr\r\nlf". A CR at the very end, or before 0x1A, stays.
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
}

// Where two long texts first differ; gtest's own diff of long strings takes too long.
size_t FirstDifference(const std::string& a, const std::string& b)
{
    // If one text is the start of the other, the result is the length of the shorter one; equal
    // texts give their full length.
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

TEST_F(TextStream, AnyMixOfLineEndsReadsByTheRuleWhateverTheReadSizes)
{
    // A fixed seed gives the same texts on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    // CR and LF are listed twice, so about half of all bytes belong to line ends and runs such as
    // CR CR LF are frequent. There is no zero byte, which Lines could not carry.
    const char alphabet[] = {'\r', '\n', '\r', '\n', 'a', 'b', ' ', '\x01'};
    for (int round = 0; round < 20; ++round) {
        std::string bytes;
        const size_t length = random() % 200000;
        for (size_t i = 0; i < length; ++i) bytes += alphabet[random() % sizeof alphabet];
        // Rounds 3, 7, 11, 15 and 19 get one 0x1A. The + 1 allows a place at the very end and
        // keeps the divisor from being zero for an empty text.
        if (round % 4 == 3) bytes.insert(random() % (bytes.size() + 1), "\x1A");
        const std::string expected = AsText(bytes);
        for (size_t chunk : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{4096}, size_t{100000}}) {
            const std::string got = ReadAll(bytes, "r", chunk);
            EXPECT_TRUE(got == expected) << "round " << round << ", reads of " << chunk << ": " << got.size() << " bytes for "
                                         << expected.size() << ", first difference at " << FirstDifference(got, expected);
        }
        // Pieces of at most 254 characters, joined again, must give the same text as fread.
        std::string joined;
        for (const std::string& piece : Lines(bytes, 255)) joined += piece;
        EXPECT_TRUE(joined == expected) << "round " << round << ", first difference at " << FirstDifference(joined, expected);
    }
}

TEST_F(TextStream, BinaryReadsSmallAndLargeInAnyOrderGiveTheFileAsItIs)
{
    std::mt19937 random(11);
    std::string bytes(300000, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    // Large reads after small ones must first hand over what the small ones left buffered.
    const size_t sizes[] = {1, 65536, 7, 100000, 65535, 65537, 3, 200000};
    crt::FILE* f = crt::fopen(File(bytes).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string got;
    std::vector<char> buffer(200000);
    for (size_t i = 0; !crt::feof(f); ++i) {
        const size_t n = crt::fread(buffer.data(), 1, sizes[i % std::size(sizes)], f);
        got.append(buffer.data(), n);
        // Bounds the loop, which would otherwise run forever if the end of file were never
        // reported.
        ASSERT_LT(i, 100u);
    }
    EXPECT_FALSE(crt::ferror(f));
    crt::fclose(f);
    EXPECT_TRUE(got == bytes) << got.size() << " bytes for " << bytes.size() << ", first difference at "
                              << FirstDifference(got, bytes);
}

TEST_F(TextStream, ACrLfSplitAcrossTheBufferReadsAsOneLineFeed)
{
    // In blocks of 65536 bytes, 65535 letters put CR last in the first block and LF first in the
    // second. The other lengths end the pair on the boundary, start it there, or split it at the
    // second boundary.
    const size_t buffer = 64 * 1024;
    for (size_t before : {buffer - 1, buffer - 2, buffer, 2 * buffer - 1}) {
        const std::string bytes = std::string(before, 'a') + "\r\nb\r";
        EXPECT_EQ(ReadAll(bytes, "r", 100000), std::string(before, 'a') + "\nb\r") << before;
        // The limit of 1 << 20 exceeds the longest line, 131071 letters and a line feed, so each
        // line must arrive in one piece.
        const auto pieces = Lines(std::string(before, 'a') + "\r\nnext\r\n", 1 << 20);
        ASSERT_EQ(pieces.size(), 2u) << before;
        EXPECT_EQ(pieces[0], std::string(before, 'a') + "\n");
        EXPECT_EQ(pieces[1], "next\n");
    }
}

TEST_F(TextStream, FgetsReadsAtMostOneLessThanItsLimitAndKeepsTheLineFeed)
{
    // Limit 255 leaves room for 254 characters and the zero. The 254 letters fill the first piece,
    // and the line feed comes alone in the next.
    EXPECT_EQ(Lines(std::string(254, 'x') + "\n", 255), (std::vector<std::string>{std::string(254, 'x'), "\n"}));
    EXPECT_EQ(Lines(std::string(300, 'y') + "\r\nz", 255),
              (std::vector<std::string>{std::string(254, 'y'), std::string(46, 'y') + "\n", "z"}));
    EXPECT_EQ(Lines("one\r\ntwo\n\nthree", 255), (std::vector<std::string>{"one\n", "two\n", "\n", "three"}));
    EXPECT_EQ(Lines("", 255), std::vector<std::string>{});
}

TEST_F(TextStream, EndOfFileIsReportedOnlyOnceAReadRanIntoIt)
{
    crt::FILE* f = crt::fopen(File("line\n").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[16];
    // This read stops at the line feed, the last byte of the file, without trying to go beyond it,
    // so feof is still false; the next read finds nothing and sets it.
    ASSERT_NE(crt::fgets(buffer, sizeof buffer, f), nullptr);
    EXPECT_FALSE(crt::feof(f));
    EXPECT_EQ(crt::fgets(buffer, sizeof buffer, f), nullptr);
    EXPECT_TRUE(crt::feof(f));
    EXPECT_EQ(crt::fclose(f), 0);
}

TEST_F(TextStream, FreadCountsWholeItems)
{
    crt::FILE* f = crt::fopen(File("0123456789").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[12];
    // Ten bytes hold three whole items of 3; the odd byte is not counted.
    EXPECT_EQ(crt::fread(buffer, 3, 4, f), 3u);
    EXPECT_EQ(crt::fread(buffer, 0, 4, f), 0u);
    crt::fclose(f);
}

TEST_F(TextStream, OnlyRegularFilesOpenAndOnlyForReading)
{
    // A plain open of a FIFO for reading waits until a writer comes, so the refusal must also come
    // without blocking.
    ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
    const std::string file = File("x");
    const struct {
        std::string path;
        const char* mode;
    } refused[] = {{scratch / "fifo", "r"}, {scratch.path(), "r"},   {"/dev/zero", "rb"}, {scratch / "missing", "r"},
                   {file, "w"},             {file, "r+"},            {file, "rt"},        {file, ""}};
    for (const auto& c : refused) EXPECT_EQ(crt::fopen(c.path.c_str(), c.mode), nullptr) << c.path << " " << c.mode;
    EXPECT_EQ(crt::fclose(nullptr), -1);
}

}  // namespace
