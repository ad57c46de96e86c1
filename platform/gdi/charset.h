// Windows-1252, the character set of the program's text, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace platform::gdi {

// 0x80..0x9F are the code page's own; the five bytes it leaves unassigned, and every
// other byte, are the Unicode character of the same value.
uint16_t Windows1252ToUnicode(uint8_t byte);

// Text as fontconfig wants it (UTF-8), and back: characters outside the code page become '?'.
std::string Windows1252ToUtf8(const std::string& text);
std::string Utf8ToWindows1252(const std::string& text);

}  // namespace platform::gdi
