// Windows-1252, the cookie file's character set, and the way Unicode text is brought into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cookies {

// The code point of a Windows-1252 byte, or -1 for the five bytes it leaves undefined.
int32_t UnicodeOfWindows1252(uint8_t byte);
// The Windows-1252 byte of a code point, or -1 when there is none.
int Windows1252OfUnicode(char32_t cp);
// What a character without a Windows-1252 byte is written as (Windows-1252 text), or an
// empty view when nothing stands in for it.
std::string_view Transliteration(char32_t cp);
// Characters that take no room and carry no text; they are left out without a word.
bool IsInvisible(char32_t cp);

void AppendUtf8(std::string& out, char32_t cp);
// Decodes one UTF-8 sequence at the start of [p, p + n); its length, or 0 when the bytes
// there are no valid sequence (overlong forms and surrogates included).
size_t DecodeUtf8(const unsigned char* p, size_t n, char32_t& cp);
bool IsValidUtf8(std::string_view bytes);

// Whether text given in pieces of any size is valid UTF-8 as a whole.
class Utf8Scan {
public:
    void Feed(std::string_view bytes);
    bool Valid() const { return valid_ && need_ == 0; }

private:
    bool valid_ = true;
    int need_ = 0;   // continuation bytes still to come
    unsigned char low_ = 0x80, high_ = 0xBF;
};
// "U+00E9 'é'" for reports; control characters are shown by number only.
std::string DescribeCharacter(char32_t cp);

}  // namespace cookies
