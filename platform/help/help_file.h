// The help file: a small text format of our own (docs/help-format.md). The parser takes
// any bytes and either gives the topics or says which line is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::help {

inline constexpr char kHelpFileSignature[] = "QUORAVEL HELP 1";

struct HelpBlock {
    enum class Kind { Paragraph, ListItem, Heading };
    Kind kind = Kind::Paragraph;
    std::string text;   // Windows-1252, the lines of the block joined by single spaces
};

struct HelpTopic {
    uint32_t context = 0;
    std::string title;
    std::vector<HelpBlock> blocks;
};

struct HelpFile {
    std::string title;
    std::vector<HelpTopic> topics;   // in file order; never empty

    // The topic with that context number, else the first one.
    const HelpTopic& TopicFor(uint32_t context) const;
};

struct HelpParseError {
    int line = 0;   // 1-based; 0 for the file as a whole
    std::string message;
};

// Larger inputs are refused unread: a help file is a few pages of text.
inline constexpr size_t kMaxHelpFileBytes = 1 << 20;

std::optional<HelpFile> ParseHelpFile(std::string_view bytes, HelpParseError* error = nullptr);

}  // namespace platform::help
