// A private-profile file read in place: what its lines say for lookups, and edits as
// splices of its bytes that keep every line they do not touch byte for byte (comments,
// odd line ends, garbage included). Nothing is copied line by line, so looking up a value
// costs no memory beyond the file's own bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string_view TrimBlanks(std::string_view s);   // spaces and tabs at both ends

class IniDocument {
public:
    explicit IniDocument(std::string_view bytes);   // the bytes must outlive the document

    // Names match without regard to case; of duplicate sections and keys the first counts.
    // A value is read as the platform reads it: trimmed of blanks, then one pair of
    // matching double or single quotes taken off.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> Sections() const;                      // each name once, in file order
    std::vector<std::string> Keys(std::string_view section) const;  // of the first such section

    // A range of the bytes replaced by new text. An edit is a list of them in file order,
    // empty when the edit changes nothing.
    struct Splice {
        size_t begin, end;
        std::string text;
    };
    using Edit = std::vector<Splice>;

    // Names come trimmed and checked by the caller (see CanName*). The value is stored so
    // that Value gives it back exactly.
    Edit SetValue(std::string_view section, std::string_view key, std::string_view value) const;
    Edit RemoveKey(std::string_view section, std::string_view key) const;   // every such line of the first section
    Edit RemoveSection(std::string_view section) const;                     // every section of that name

    static bool CanNameSection(std::string_view section);
    static bool CanNameKey(std::string_view key);
    static bool CanHoldValue(std::string_view value);

    static std::string_view AsRead(std::string_view stored);   // what the reader makes of a stored value
    static std::string StoredForm(std::string_view value);     // the value in quotes when AsRead would change it

private:
    struct Line {
        size_t begin, textEnd, end;   // end is past the line end ("\r\n", "\n", "\r" or none)
        bool ended() const { return end > textEnd; }
    };
    enum class Kind { Other, Comment, Section, Key };
    struct Meaning {
        Kind kind = Kind::Other;
        std::string_view name;    // section or key name, trimmed
        std::string_view value;   // key value, trimmed, quotes kept
    };

    std::optional<Line> NextLine(size_t from) const;   // the line that starts there, if any
    std::string_view TextOf(const Line& line) const { return bytes_.substr(line.begin, line.textEnd - line.begin); }
    Meaning Parse(const Line& line) const;
    std::optional<Line> FindSection(std::string_view section, size_t from) const;   // its header line

    std::string_view bytes_;
    size_t start_ = 0;   // past a UTF-8 byte-order mark
};

}  // namespace platform
