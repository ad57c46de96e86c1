#include "tools/cookies/fortunes.h"

#include <algorithm>

#include "tools/cookies/pick_reach.h"
#include "tools/cookies/windows1252.h"

namespace cookies {

namespace {

constexpr uint64_t ShownTextLines = 79;
const char CookieMarkerLine[] = "\x01\r\n";

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Printable ASCII and tabs come out as they went in; most lines of a fortune file are so.
bool IsPlainText(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; });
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
            // The line was found valid; the guard only keeps the loop going.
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

void FortuneImport::BeginFile(const std::string& name, FortuneEncoding encoding)
{
    name_ = name;
    encoding_ = encoding;
    partial_.clear();
    lineNumber_ = 0;
    sayingStart_ = 1;
}

void FortuneImport::Feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            partial_ += bytes;
            return;
        }
        if (partial_.empty()) {
            TakeLine(bytes.substr(0, end));
        } else {
            partial_ += bytes.substr(0, end);
            TakeLine(partial_);
            partial_.clear();
        }
        bytes.remove_prefix(end + 1);
    }
}

void FortuneImport::EndFile()
{
    if (!partial_.empty()) TakeLine(partial_);
    partial_.clear();
    EndSaying();
}

void FortuneImport::AddFortunes(const std::string& name, std::string_view bytes)
{
    BeginFile(name, IsValidUtf8(bytes) ? FortuneEncoding::Utf8 : FortuneEncoding::Latin1);
    Feed(bytes);
    EndFile();
}

void FortuneImport::TakeLine(std::string_view raw)
{
    lineNumber_++;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw == "%") {
        EndSaying();
        sayingStart_ = lineNumber_ + 1;
        return;
    }
    std::string text;
    if (IsPlainText(raw)) {
        text = raw;
    } else {
        if (encoding_ == FortuneEncoding::Utf8UntilInvalid && !IsValidUtf8(raw)) {
            encoding_ = FortuneEncoding::Latin1;
            Warn(name_ + ":" + std::to_string(lineNumber_), "not UTF-8; this line and the rest of the input are read as Latin-1");
        }
        text = ConvertLine(DecodeLine(raw, encoding_ != FortuneEncoding::Latin1));
    }
    if (IsBlank(text)) {
        // Blank lines before a saying are dropped; those inside it wait for the text after them.
        if (inSaying_) heldBlanks_ += text + "\r\n";
        return;
    }
    if (!inSaying_) {
        inSaying_ = true;
        sayings_++;
        firstTextLine_ = lineNumber_;
        lines_ = 0;
        carriageReturn_ = sizeof CookieMarkerLine - 1;
        linesPastBlock_ = 0;
        output_.Write(CookieMarkerLine);
    }
    size_t at = 0;
    while (at < heldBlanks_.size()) {
        const size_t end = heldBlanks_.find("\r\n", at);
        WriteLine(heldBlanks_.substr(at, end - at));
        at = end + 2;
    }
    heldBlanks_.clear();
    WriteLine(text);
}

void FortuneImport::WriteLine(const std::string& text)
{
    // The saver reads 4096 bytes from the marker, and shows a line only when its CR lies inside.
    if (++lines_ <= ShownTextLines) {
        carriageReturn_ += text.size();
        if (carriageReturn_ >= PickBlock) linesPastBlock_++;
        carriageReturn_ += 2;
    }
    output_.Write(text + "\r\n");
}

void FortuneImport::Warn(const std::string& where, const std::string& what)
{
    warnings_ << "quoravel-cookies: " << where << ": " << what << "\n";
}

void FortuneImport::EndSaying()
{
    if (inSaying_) {
        const std::string where = name_ + ":" + std::to_string(firstTextLine_);
        const std::string saying = "saying " + std::to_string(sayings_);
        if (lines_ > ShownTextLines)
            Warn(where, saying + " has " + std::to_string(lines_) + " lines: the saver shows the first 79");
        if (linesPastBlock_ > 0)
            Warn(where, saying + " is longer than the 4096 bytes the saver reads: its last " +
                            std::to_string(linesPastBlock_) + " shown line(s) are never shown");
    }
    inSaying_ = false;
    heldBlanks_.clear();
}

}  // namespace cookies
