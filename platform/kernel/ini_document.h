// A private-profile file as lines: what each line says for lookups, and edits that keep
// every line they do not touch byte for byte (comments, odd line ends, garbage included).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string_view TrimBlanks(std::string_view s);   // spaces and tabs at both ends

class IniDocument {
public:
    explicit IniDocument(std::string_view bytes = {});
    std::string Bytes() const;

    // Names match without regard to case; of duplicate sections and keys the first counts.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> Sections() const;                      // each name once, in file order
    std::vector<std::string> Keys(std::string_view section) const;  // of the first such section

    // Each returns whether the document changed. Names come trimmed and checked by the
    // caller (see CanName*), so that what is written reads back as written.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);   // every such line of the first section
    bool RemoveSection(std::string_view section);                     // every section of that name

    static bool CanNameSection(std::string_view section);
    static bool CanNameKey(std::string_view key);
    static bool CanHoldValue(std::string_view value);

private:
    struct Line {
        std::string text;   // without its line end
        std::string end;    // "\r\n", "\n", "\r", or "" for a last line without one
    };
    enum class Kind { Other, Comment, Section, Key };
    struct Meaning {
        Kind kind = Kind::Other;
        std::string_view name;    // section or key name, trimmed
        std::string_view value;   // key value, trimmed, quotes kept
    };
    static Meaning Parse(const std::string& text);

    std::optional<size_t> FindSection(std::string_view section) const;   // index of its header line
    size_t SectionEnd(size_t header) const;                              // one past its last line
    void EndLine(size_t index);

    std::string byteOrderMark_;
    std::vector<Line> lines_;
};

}  // namespace platform
