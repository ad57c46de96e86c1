/*
 * Checks the form of the bundled cookie file byte by byte, then that the build's copy equals it.
 * The file is split into lines at CR LF, and the lines are grouped into cookies, each opened by a
 * line holding only the byte 0x01.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::filesystem::path Bundled = std::filesystem::path(QUORAVEL_SOURCE_DIR) / "resources" / "QUORAVEL.DAT";

TEST(BundledCookies, EveryCookieIsAMarkerLineAndOneToSixShortTextLines)
{
    const std::string data = ReadBytes(Bundled);
    ASSERT_FALSE(data.empty());
    // The first line must be a marker, since the counting below adds to the last cookie and needs
    // one to exist.
    ASSERT_EQ(data.substr(0, 3), "\x01\r\n");
    ASSERT_EQ(data.substr(data.size() - 2), "\r\n");

    // Split into lines, insisting that every CR is followed by LF and every LF follows a CR.
    std::vector<std::string> lines;
    // start is where the current line begins. For "\x01\r\nHi\r\n" the CR at 1 ends the marker and
    // moves start to 3, and the CR at 5 ends "Hi".
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n') {
            ASSERT_TRUE(i > 0 && data[i - 1] == '\r') << "bare LF at byte " << i;
        }
        if (data[i] != '\r') continue;
        ASSERT_TRUE(i + 1 < data.size() && data[i + 1] == '\n') << "bare CR at byte " << i;
        lines.push_back(data.substr(start, i - start));
        start = i + 2;
    }

    std::vector<size_t> cookieLengths;
    for (const std::string& line : lines) {
        if (line == "\x01") {
            cookieLengths.push_back(0);
            continue;
        }
        SCOPED_TRACE(line);
        ++cookieLengths.back();
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), 70u);
        // Taken as unsigned, so letters from 0x80 up pass; as signed char they would be negative.
        for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 || c == '\t') << "control byte " << static_cast<int>(c);
    }
    EXPECT_GE(cookieLengths.size(), 150u);
    for (size_t i = 0; i < cookieLengths.size(); ++i) {
        // Two markers in a row would leave a count of 0.
        EXPECT_GE(cookieLengths[i], 1u) << "cookie " << i;
        EXPECT_LE(cookieLengths[i], 6u) << "cookie " << i;
    }
}

TEST(BundledCookies, BuildPlacesACopyNextToTheProgram)
{
    EXPECT_EQ(ReadBytes(std::filesystem::path(QUORAVEL_BINARY_DIR) / "QUORAVEL.DAT"), ReadBytes(Bundled));
}

}  // namespace
