/*
 * Builds icon files byte by byte, writes them beside a one-statement script and checks what the
 * script compiler makes of them. IconFile composes its result from Put calls, so the order of
 * those calls is the file layout. One test compares the decoded pixels with the indices and mask
 * it started from; the other feeds in damaged bytes and expects an error naming both the script
 * line and the icon file.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "rc_fixture.h"

namespace {

// Appends the low bytes of value, lowest first, as icon files store their numbers: 40 in four
// bytes becomes 28 00 00 00.
void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An icon file with one 4-bit image; indices and mask bits are given top row first.
std::string IconFile(int width, int height, const std::vector<int>& indices, const std::vector<bool>& transparent,
                     uint32_t bitCount = 4)
{
    // Rows are padded to whole 32-bit words: three 4-bit pixels take 12 bits and still fill 4
    // bytes.
    const int colourStride = ((width * 4 + 31) / 32) * 4;
    const int maskStride = ((width + 31) / 32) * 4;
    std::string image;
    Put(image, 40, 4);
    Put(image, static_cast<uint32_t>(width), 4);
    // The height counts colour rows and mask rows together, hence twice the picture's.
    Put(image, static_cast<uint32_t>(height * 2), 4);
    Put(image, 1, 2);
    Put(image, bitCount, 2);
    for (int i = 0; i < 6; ++i) Put(image, 0, 4);
    for (uint32_t c = 0; c < 16; ++c) Put(image, c * 0x00010203u, 4);   // a recognisable palette
    for (int row = height - 1; row >= 0; --row) {
        std::string bits(static_cast<size_t>(colourStride), '\0');
        // The left pixel of a pair is the high nibble: a row of 1, 2, 3 becomes 12 30 00 00.
        for (int x = 0; x < width; ++x)
            bits[static_cast<size_t>(x / 2)] |= static_cast<char>(indices[static_cast<size_t>(row * width + x)] << (x % 2 ? 0 : 4));
        image += bits;
    }
    for (int row = height - 1; row >= 0; --row) {
        std::string bits(static_cast<size_t>(maskStride), '\0');
        for (int x = 0; x < width; ++x)
            if (transparent[static_cast<size_t>(row * width + x)]) bits[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        image += bits;
    }
    std::string file;
    Put(file, 0, 2);
    Put(file, 1, 2);
    Put(file, 1, 2);
    Put(file, static_cast<uint32_t>(width), 1);
    Put(file, static_cast<uint32_t>(height), 1);
    Put(file, 16, 1);
    Put(file, 0, 1);
    Put(file, 1, 2);
    Put(file, bitCount, 2);
    Put(file, static_cast<uint32_t>(image.size()), 4);
    // The image starts after the 6-byte directory header and its single 16-byte entry.
    Put(file, 22, 4);
    return file + image;
}

using IconFiles = ScriptTest;

TEST_F(IconFiles, IconDecodesTopRowFirstWithAlphaZeroUnderTheMask)
{
    // Three wide, so that a row needs padding and the last nibble is a high one.
    const std::vector<int> indices = {1, 2, 3, 15, 0, 14};
    const std::vector<bool> mask = {false, true, false, false, false, true};
    Write("small.ico", IconFile(3, 2, indices, mask));
    rc::Script script = Compile("7 ICON \"small.ico\"\n");
    ASSERT_EQ(script.icons.size(), 1u);
    const rc::IconEntry& icon = script.icons[0];
    EXPECT_EQ(icon.id, 7);
    EXPECT_EQ(icon.width, 3);
    EXPECT_EQ(icon.height, 2);
    std::vector<uint32_t> expected;
    // A masked pixel loses only its alpha: index 2 under the mask is 0x00020406, index 15 outside
    // it 0xFF0F1E2D.
    for (size_t i = 0; i < indices.size(); ++i)
        expected.push_back(static_cast<uint32_t>(indices[i]) * 0x00010203u | (mask[i] ? 0u : 0xFF000000u));
    EXPECT_EQ(icon.pixels, expected);
}

TEST_F(IconFiles, BrokenIconFilesAreErrorsOnTheIconLine)
{
    const std::string good = IconFile(2, 2, {1, 2, 3, 4}, {false, false, false, false});
    struct Case {
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"", "is cut short"},
        {"BM not an icon at all", "does not start with an icon directory"},
        {good.substr(0, good.size() - 5), "is cut short"},   // into the last mask row
        {IconFile(2, 2, {1, 2, 3, 4}, {false, false, false, false}, 8), "has no 16-colour image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Write("broken.ico", c.bytes);
        std::string error = ErrorOf("\n1 ICON \"broken.ico\"\n");
        EXPECT_NE(error.find("test.rc:2: "), std::string::npos) << error;
        EXPECT_NE(error.find("broken.ico: icon file"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
