#include "tools/cookies/fortunes.h"

#include <algorithm>

#include "tools/cookies/pick_reach.h"
#include "tools/cookies/windows1252.h"

namespace cookies {

namespace {

constexpr size_t ShownTextLines = 79;
const char CookieMarkerLine[] = "\x01\r\n";

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Code points of one line: UTF-8, or Latin-1 with the letters that Windows-1252 puts into
// 0x80 to 0x9F, since that is what such files hold in practice.
std::u32string DecodeLine(std::string_view bytes, bool utf8)
{
    std::u32string line;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        char32_t cp = *p;
        size_t length = 1;
        if (utf8) {
            // The whole file was found valid; the guard only keeps the loop going.
            length = std::max<size_t>(DecodeUtf8(p, left, cp), 1);
        } else if (const int32_t mapped = UnicodeOfWindows1252(*p); mapped >= 0) {
            cp = static_cast<char32_t>(mapped);
        }
        // A backspace struck the character before it over again: the later one stays.
        if (cp == 0x08 && !line.empty()) line.pop_back();
        else line += cp;
        p += length;
        left -= length;
    }
    return line;
}

}  // namespace

std::string FortuneImport::ConvertLine(const std::u32string& line)
{
    std::string text;
    for (const char32_t cp : line) {
        if (cp == '\t') {
            text += '\t';
            continue;
        }
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        if (const int byte = control ? -1 : Windows1252OfUnicode(cp); byte >= 0) {
            text += static_cast<char>(byte);
            continue;
        }
        if (IsInvisible(cp)) continue;
        const std::string_view standIn = control ? std::string_view() : Transliteration(cp);
        CharacterUse& use = standIn.empty() ? dropped_[cp] : replaced_[cp];
        use.standIn = standIn;
        use.times++;
        text += standIn;
    }
    return text;
}

void FortuneImport::AddFortunes(const std::string& name, std::string_view bytes)
{
    const bool utf8 = IsValidUtf8(bytes);
    std::vector<std::string> saying;
    size_t lineNumber = 0, sayingStart = 1;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        lineNumber++;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw == "%") {
            AddSaying(saying, name, sayingStart);
            sayingStart = lineNumber + 1;
            continue;
        }
        saying.push_back(ConvertLine(DecodeLine(raw, utf8)));
    }
    AddSaying(saying, name, sayingStart);
}

void FortuneImport::AddSaying(std::vector<std::string>& lines, const std::string& name, size_t firstLine)
{
    size_t first = 0;
    while (first < lines.size() && IsBlank(lines[first])) first++;
    size_t last = lines.size();
    while (last > first && IsBlank(lines[last - 1])) last--;
    std::vector<std::string> text(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(last));
    lines.clear();
    if (text.empty()) return;

    sayings_++;
    const std::string where = name + ":" + std::to_string(firstLine + first) + ": saying " + std::to_string(sayings_);
    if (text.size() > ShownTextLines)
        warnings_.push_back(where + " has " + std::to_string(text.size()) + " lines: the saver shows the first 79");
    if (const size_t cut = LinesPastBlock(text); cut > 0)
        warnings_.push_back(where + " is longer than the 4096 bytes the saver reads: its last " + std::to_string(cut) +
                            " shown line(s) are never shown");
    cookies_ += CookieMarkerLine;
    for (const std::string& line : text) cookies_ += line + "\r\n";
}

size_t LinesPastBlock(const std::vector<std::string>& lines)
{
    uint64_t carriageReturn = sizeof CookieMarkerLine - 1;   // where the next line begins, from the marker
    size_t cut = 0;
    for (size_t k = 0; k < lines.size() && k < ShownTextLines; k++) {
        carriageReturn += lines[k].size();
        if (carriageReturn >= PickBlock) cut++;
        carriageReturn += 2;
    }
    return cut;
}

}  // namespace cookies
