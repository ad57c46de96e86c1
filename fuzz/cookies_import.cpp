// The cookie tool's import on any fortune file, in either encoding or read once as from a
// pipe, fed whole and in pieces: both give the same cookie file, and that file is in the
// saver's form, with one marker line per saying and only Windows-1252 text on its lines.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/cookies/fortunes.h"
#include "tools/cookies/windows1252.h"

namespace {

using cookies::FortuneEncoding;

void Check(bool condition)
{
    if (!condition) std::abort();
}

struct Imported {
    std::string cookies;
    uint64_t sayings;
};

Imported Import(std::string_view fortunes, FortuneEncoding encoding, size_t piece)
{
    std::ostringstream cookies, warnings;
    cookies::Output output(cookies);
    cookies::FortuneImport import(output, warnings);
    import.BeginFile("fuzz", encoding);
    for (size_t at = 0; at < fortunes.size(); at += piece) import.Feed(fortunes.substr(at, piece));
    import.EndFile();
    std::string error;
    Check(output.Commit(error));
    return {cookies.str(), import.Sayings()};
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool IsText(unsigned char byte)
{
    return byte == '\t' || (byte >= 0x20 && byte != 0x7F && cookies::UnicodeOfWindows1252(byte) >= 0);
}

void CheckCookieFile(const Imported& imported)
{
    std::string_view rest = imported.cookies;
    uint64_t markers = 0;
    std::string_view previous;   // the line before, "\x01" after a marker
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        Check(end != std::string_view::npos);
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 2);
        if (line == "\x01") {
            // Every saying has text, and none ends in a blank line.
            Check(markers == 0 || (previous != "\x01" && !IsBlank(previous)));
            markers++;
        } else {
            Check(markers > 0);
            Check(previous != "\x01" || !IsBlank(line));   // nor begins with one
            for (const char c : line) Check(IsText(static_cast<unsigned char>(c)));
        }
        previous = line;
    }
    Check(markers == 0 || (previous != "\x01" && !IsBlank(previous)));
    Check(markers == imported.sayings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The first byte chooses the encoding and the size of the pieces.
    const FortuneEncoding encodings[] = {FortuneEncoding::Utf8, FortuneEncoding::Latin1,
                                         FortuneEncoding::Utf8UntilInvalid, FortuneEncoding::Utf8UntilInvalid};
    const FortuneEncoding encoding = encodings[data[0] >> 6];
    const size_t piece = 1 + (data[0] & 0x3F);
    const std::string_view fortunes(reinterpret_cast<const char*>(data + 1), size - 1);

    const Imported whole = Import(fortunes, encoding, fortunes.size() + 1);
    CheckCookieFile(whole);
    const Imported pieces = Import(fortunes, encoding, piece);
    Check(pieces.cookies == whole.cookies && pieces.sayings == whole.sayings);
    return 0;
}
