// Icon files: a directory of images, each a device-independent bitmap of twice the icon's
// height (the colour image, then the one-bit AND mask), rows stored bottom-up.
#include <cstring>

#include "script.h"
#include "tokens.h"

namespace rc {

namespace {

// Keeps references only, so the data and the file name must outlive it, as the two locals in
// DecodeIconFile do.
class Bytes {
public:
    Bytes(const std::string& data, const std::string& file) : data_(data), file_(file) {}
    // Joins up to four bytes, lowest first: 28 00 00 00 in hexadecimal reads as 40.
    uint32_t Read(size_t offset, size_t size) const
    {
        // The size is compared with what is left after the offset, because offset + size could
        // wrap around for a huge offset and pass.
        if (offset > data_.size() || size > data_.size() - offset) Fail("is cut short");
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(data_[offset + i])) << (8 * i);
        return value;
    }
    [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(file_ + ": icon file " + message); }

private:
    const std::string& data_;
    const std::string& file_;
};

constexpr size_t DirectoryHeaderSize = 6;
constexpr size_t DirectoryEntrySize = 16;
constexpr size_t InfoHeaderSize = 40;
constexpr int PaletteColours = 16;

}  // namespace

IconEntry DecodeIconFile(const std::filesystem::path& path, uint16_t id)
{
    const std::string file = path.string();
    const std::string data = ReadWholeFile(path);
    Bytes bytes(data, file);
    // The first word is reserved as 0 and the second is 1 for icons; a cursor file has 2 there.
    if (bytes.Read(0, 2) != 0 || bytes.Read(2, 2) != 1) bytes.Fail("does not start with an icon directory");
    uint32_t count = bytes.Read(4, 2);

    // The first 16-colour image is the one the platform shows.
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = DirectoryHeaderSize + i * DirectoryEntrySize;
        // The last field of an entry is the image's offset from the start of the file. Entry 1
        // begins at 6 + 16 = 22, so its offset is read at 34.
        uint32_t offset = bytes.Read(entry + 12, 4);
        if (bytes.Read(offset, 4) != InfoHeaderSize) bytes.Fail("image " + std::to_string(i) + " has no bitmap header");
        int32_t width = static_cast<int32_t>(bytes.Read(offset + 4, 4));
        int32_t doubleHeight = static_cast<int32_t>(bytes.Read(offset + 8, 4));
        uint32_t bitCount = bytes.Read(offset + 14, 2);
        uint32_t compression = bytes.Read(offset + 16, 4);
        // Images of other depths are passed over before the compression and size checks, so those
        // checks cannot reject the file because of them.
        if (bitCount != 4) continue;
        if (compression != 0) bytes.Fail("image " + std::to_string(i) + " is compressed");
        // These limits keep both sides within 256, so the size fits the 16-bit fields and the
        // products below stay small.
        if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight > 512 || doubleHeight % 2 != 0)
            bytes.Fail("image " + std::to_string(i) + " has an impossible size");
        int32_t height = doubleHeight / 2;

        size_t palette = offset + InfoHeaderSize;
        uint32_t colours[PaletteColours];
        // A palette entry is stored as blue, green, red and a reserved byte, so it reads as
        // 0x00RRGGBB; the mask clears the top byte for the alpha added later.
        for (int c = 0; c < PaletteColours; ++c) colours[c] = bytes.Read(palette + 4 * c, 4) & 0x00FFFFFF;
        // Rows are padded to four bytes. A width of 48 gives 24 bytes of colour and 8 of mask,
        // although 6 would hold the mask bits.
        size_t colourStride = ((static_cast<size_t>(width) * 4 + 31) / 32) * 4;
        size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
        size_t colourBits = palette + 4 * PaletteColours;
        size_t maskBits = colourBits + colourStride * height;

        IconEntry icon{id, static_cast<int16_t>(width), static_cast<int16_t>(height), {}};
        icon.pixels.resize(static_cast<size_t>(width) * height);
        for (int32_t row = 0; row < height; ++row) {
            size_t stored = static_cast<size_t>(height - 1 - row);
            for (int32_t x = 0; x < width; ++x) {
                uint32_t pair = bytes.Read(colourBits + stored * colourStride + x / 2, 1);
                // Each byte holds two pixels with the left one in the high half: 0x3A is colour 3,
                // then colour 10.
                uint32_t index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
                uint32_t maskByte = bytes.Read(maskBits + stored * maskStride + x / 8, 1);
                // The leftmost pixel is the highest bit of its mask byte, so x = 10 is bit 5 of
                // byte 1. A set bit means transparent.
                bool transparent = (maskByte >> (7 - x % 8)) & 1;
                icon.pixels[static_cast<size_t>(row) * width + x] = colours[index] | (transparent ? 0u : 0xFF000000u);
            }
        }
        return icon;
    }
    // Fail does not return, so this path needs no result.
    bytes.Fail("has no 16-colour image");
}

}  // namespace rc
