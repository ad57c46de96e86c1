/*
 * Converts Windows-1252 text to UTF-8 and back, going through Unicode code points, with one table
 * of 32 entries serving both directions.
 */
#include "platform/gdi/charset.h"

namespace platform::gdi {
namespace {

const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Codes 0x80..0x9F skip the direct case, so they survive only where the table holds the same
// value: 0x81 stays 0x81, 0x80 becomes '?'.
char FromUnicode(uint32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == code) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

uint16_t Windows1252ToUnicode(uint8_t byte) { return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte; }

std::string Windows1252ToUtf8(const std::string& text)
{
    std::string out;
    for (char c : text) {
        uint16_t code = Windows1252ToUnicode(static_cast<uint8_t>(c));
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Table values fit in 16 bits, so three bytes are enough: 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToWindows1252(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<uint8_t>(text[i]);
        int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        // A stray continuation byte or a sequence cut off by the end costs one '?', and decoding
        // resumes at the very next byte.
        if (length == 0 || i + length > text.size()) {   // not UTF-8 after all
            out += '?';
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        out += FromUnicode(code);
        i += size_t(length);
    }
    return out;
}

}  // namespace platform::gdi
