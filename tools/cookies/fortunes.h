// Fortune files, the sayings separated by "%" lines that fortune programs read, turned into
// a cookie file and back.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "tools/cookies/tool_files.h"

namespace cookies {

struct CharacterUse {
    std::string standIn;   // Windows-1252 text written in the character's place; empty when left out
    uint64_t times = 0;
};

// How the bytes of one fortune file are read.
enum class FortuneEncoding {
    Utf8,
    Latin1,            // with the letters that Windows-1252 puts into 0x80 to 0x9F
    Utf8UntilInvalid,  // for input that cannot be read twice: Latin-1 from the first line that is not UTF-8
};

// Writes the cookies of the sayings it is fed as they come, and its warnings about them, a
// line each: it holds one line, and of a saying only the blank lines that may still end it.
class FortuneImport {
public:
    FortuneImport(Output& output, std::ostream& warnings) : output_(output), warnings_(warnings) {}

    void BeginFile(const std::string& name, FortuneEncoding encoding);
    void Feed(std::string_view bytes);   // pieces of any size
    void EndFile();
    // One whole fortune file; UTF-8 when it is valid UTF-8, else Latin-1.
    void AddFortunes(const std::string& name, std::string_view bytes);

    uint64_t Sayings() const { return sayings_; }
    const std::map<char32_t, CharacterUse>& Replaced() const { return replaced_; }
    const std::map<char32_t, CharacterUse>& Dropped() const { return dropped_; }

    // One line of code points in Windows-1252, noting what was replaced or left out.
    std::string ConvertLine(const std::u32string& line);

private:
    void TakeLine(std::string_view raw);
    void WriteLine(const std::string& text);
    void EndSaying();
    void Warn(const std::string& where, const std::string& what);

    Output& output_;
    std::ostream& warnings_;
    std::string name_;
    FortuneEncoding encoding_ = FortuneEncoding::Utf8;
    std::string partial_;   // the start of a line whose LF has not come yet
    uint64_t lineNumber_ = 0, sayingStart_ = 1;

    // The saying being written.
    bool inSaying_ = false;
    uint64_t firstTextLine_ = 0;
    std::string heldBlanks_;   // blank lines in the cookie's form, written when text follows them
    uint64_t lines_ = 0;
    uint64_t carriageReturn_ = 0;   // where the next line's CR would stand, counted from the marker
    uint64_t linesPastBlock_ = 0;

    uint64_t sayings_ = 0;
    std::map<char32_t, CharacterUse> replaced_, dropped_;
};

}  // namespace cookies
