// Fortune files, the sayings separated by "%" lines that fortune programs read, turned into
// a cookie file and back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cookies {

struct CharacterUse {
    std::string standIn;   // Windows-1252 text written in the character's place; empty when left out
    uint64_t times = 0;
};

class FortuneImport {
public:
    // Adds the sayings of one fortune file; name is used in warnings.
    void AddFortunes(const std::string& name, std::string_view bytes);

    const std::string& CookieFile() const { return cookies_; }
    uint64_t Sayings() const { return sayings_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    const std::map<char32_t, CharacterUse>& Replaced() const { return replaced_; }
    const std::map<char32_t, CharacterUse>& Dropped() const { return dropped_; }

    // One line of code points in Windows-1252, noting what was replaced or left out.
    std::string ConvertLine(const std::u32string& line);

private:
    void AddSaying(std::vector<std::string>& lines, const std::string& name, size_t firstLine);

    std::string cookies_;
    uint64_t sayings_ = 0;
    std::vector<std::string> warnings_;
    std::map<char32_t, CharacterUse> replaced_, dropped_;
};

// Where the saver stops showing a cookie made of these text lines: how many of its first
// 79 lines end past the 4096-byte block that begins at its marker.
size_t LinesPastBlock(const std::vector<std::string>& lines);

}  // namespace cookies
