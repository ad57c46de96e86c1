/*
 * Answers lookups and works out edits by walking the text line by line, with no index kept between
 * calls. NextLine cuts out a line, Parse says what it means, and FindSection repeats the two until
 * a header matches; most methods then go on from that header to the next one. The edit methods
 * change nothing themselves: they return byte ranges with their new text for the caller to apply.
 * Those offsets fit only the bytes this document was built on, so an edit must be applied, and a
 * new document made, before the next edit is worked out.
 */
#include "platform/kernel/ini_document.h"

#include <unordered_set>
#include <utility>

#include "platform/kernel/ansi.h"

namespace platform {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Names are told apart by their lower-case forms, which is how they match, so that a list
// of many names takes one look-up per name.
void AddOnce(std::vector<std::string>& names, std::unordered_set<std::string>& seen, std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(AnsiLowerChar(static_cast<unsigned char>(c)));
    if (seen.insert(std::move(folded)).second) names.emplace_back(name);
}

}  // namespace

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// With the mark left in, a header on the first line would not begin with '[' and would be missed.
// Offsets still count from the first byte of the file, mark included, so splices need no
// correction.
IniDocument::IniDocument(std::string_view bytes)
    : bytes_(bytes), start_(bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark ? ByteOrderMark.size() : 0)
{
}

// Expects from to be the start of a line. In "a\r\nb", 0 gives {0, 1, 3} and 3 gives {3, 4, 4}. A
// line break at the very end of the text does not start another, empty line.
std::optional<IniDocument::Line> IniDocument::NextLine(size_t from) const
{
    if (from >= bytes_.size()) return std::nullopt;
    const size_t stop = bytes_.find_first_of("\r\n", from);
    if (stop == std::string_view::npos) return Line{from, bytes_.size(), bytes_.size()};
    return Line{from, stop, stop + (bytes_.substr(stop, 2) == LineEnd ? 2 : 1)};
}

IniDocument::Meaning IniDocument::Parse(const Line& line) const
{
    // A zero byte ends what a line says; the rest of the line is kept but means nothing.
    const std::string_view text = TextOf(line);
    const std::string_view said = TrimBlanks(text.substr(0, text.find('\0')));
    if (said.empty()) return {};
    if (said.front() == ';') return {Kind::Comment, {}, {}};
    if (said.front() == '[') {
        const size_t close = said.find(']');
        // A header that is never closed counts as no header, so the lines below it still belong to
        // the section above. Text after the ']' is ignored.
        if (close == std::string_view::npos) return {};
        return {Kind::Section, TrimBlanks(said.substr(1, close - 1)), {}};
    }
    // The first '=' divides the line: "k = a=b" is key "k" with value "a=b". A ';' further along
    // is part of the value, not a comment.
    const size_t equals = said.find('=');
    if (equals == std::string_view::npos) return {};
    return {Kind::Key, TrimBlanks(said.substr(0, equals)), TrimBlanks(said.substr(equals + 1))};
}

// The line at from is itself tested, which RemoveSection relies on.
std::optional<IniDocument::Line> IniDocument::FindSection(std::string_view section, size_t from) const
{
    for (auto line = NextLine(from); line; line = NextLine(line->end)) {
        const Meaning m = Parse(*line);
        if (m.kind == Kind::Section && AnsiEqualNoCase(m.name, section)) return line;
    }
    return std::nullopt;
}

std::string_view IniDocument::AsRead(std::string_view stored)
{
    std::string_view value = TrimBlanks(stored);
    // The length check keeps a lone quote from counting as both ends of a pair. Blanks inside the
    // quotes survive, and only the outer pair goes: ""x"" reads as "x".
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) value = value.substr(1, value.size() - 2);
    return value;
}

std::string IniDocument::StoredForm(std::string_view value)
{
    // Quotes, not an escape: any program that reads the file the platform's way takes
    // them off and sees the same value.
    if (AsRead(value) == value) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

// A missing section or key gives nullopt, while a key with nothing after its '=' gives an empty
// string. The search stops at the next header, so a later section of the same name is not
// consulted.
std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section, start_);
    if (!header) return std::nullopt;
    for (auto line = NextLine(header->end); line; line = NextLine(line->end)) {
        const Meaning m = Parse(*line);
        if (m.kind == Kind::Section) break;
        if (m.kind == Kind::Key && AnsiEqualNoCase(m.name, key)) return std::string(AsRead(m.value));
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::Sections() const
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (auto line = NextLine(start_); line; line = NextLine(line->end)) {
        const Meaning m = Parse(*line);
        if (m.kind == Kind::Section) AddOnce(names, seen, m.name);
    }
    return names;
}

// A missing section and one without keys both give an empty list.
std::vector<std::string> IniDocument::Keys(std::string_view section) const
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    const auto header = FindSection(section, start_);
    if (!header) return names;
    for (auto line = NextLine(header->end); line; line = NextLine(line->end)) {
        const Meaning m = Parse(*line);
        if (m.kind == Kind::Section) break;
        if (m.kind == Kind::Key) AddOnce(names, seen, m.name);
    }
    return names;
}

// Gives at most one splice: a whole section added at the end, a line rewritten, or a key line
// inserted.
IniDocument::Edit IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) const
{
    const std::string stored = StoredForm(value);
    const auto header = FindSection(section, start_);
    if (!header) {
        // A new section goes at the end, after a blank line unless one is there already.
        std::string text;
        std::optional<Line> last;
        for (auto line = NextLine(start_); line; line = NextLine(line->end)) last = line;
        if (last) {
            // The first break finishes an unended last line, the second makes the blank line.
            // After "a=1" with no line end both are added; after "a=1\r\n" just one.
            if (!last->ended()) text += LineEnd;
            if (!TrimBlanks(TextOf(*last)).empty()) text += LineEnd;
        }
        text += "[" + std::string(section) + "]" + std::string(LineEnd) + std::string(key) + "=" + stored + std::string(LineEnd);
        return {{bytes_.size(), bytes_.size(), std::move(text)}};
    }
    // Starting from the header puts the first key of an empty section right below it. Blank lines
    // and comments after the last key stay below the new one: in "[s]\r\na=1\r\n\r\n[t]" the new
    // line goes in at offset 10.
    Line after = *header;   // a new key goes after the section's last key line
    for (auto line = NextLine(header->end); line; line = NextLine(line->end)) {
        const Meaning m = Parse(*line);
        if (m.kind == Kind::Section) break;
        if (m.kind != Kind::Key) continue;
        if (AnsiEqualNoCase(m.name, key)) {
            // The key keeps the spelling it has in the file; only its value changes.
            std::string text = std::string(m.name) + "=" + stored;
            // The whole line is compared, so "a = 1" set to 1 is still rewritten as "a=1". A last
            // line without a line end is rewritten too, to gain one.
            if (text == TextOf(*line) && line->ended()) return {};
            if (!line->ended()) text += LineEnd;
            // Stopping at textEnd leaves the line's own break as it was, be it "\r\n", "\n" or
            // "\r".
            return {{line->begin, line->textEnd, std::move(text)}};
        }
        after = *line;
    }
    // Without this break a key added after an unended last line would run into it, as in "a=1b=2".
    std::string text = after.ended() ? "" : std::string(LineEnd);
    text += std::string(key) + "=" + stored + std::string(LineEnd);
    return {{after.end, after.end, std::move(text)}};
}

IniDocument::Edit IniDocument::RemoveKey(std::string_view section, std::string_view key) const
{
    Edit edit;
    const auto header = FindSection(section, start_);
    if (!header) return edit;
    for (auto line = NextLine(header->end); line; line = NextLine(line->end)) {
        const Meaning m = Parse(*line);
        if (m.kind == Kind::Section) break;
        // Duplicates must go as well, or the next one would become the value that lookups find.
        // Each range includes the line break, so no empty line is left behind.
        if (m.kind == Kind::Key && AnsiEqualNoCase(m.name, key)) edit.push_back({line->begin, line->end, ""});
    }
    return edit;
}

IniDocument::Edit IniDocument::RemoveSection(std::string_view section) const
{
    Edit edit;
    for (auto header = FindSection(section, start_); header;) {
        size_t end = header->end;
        auto line = NextLine(end);
        // Stretches end over keys, comments and blank lines alike, and leaves line at the next
        // header, or empty at the end of the text.
        for (; line && Parse(*line).kind != Kind::Section; line = NextLine(line->end)) end = line->end;
        edit.push_back({header->begin, end, ""});
        // The search resumes on that header, as it may bear the same name. "[a]\nx=1\n[a]\n" gives
        // the ranges 0 to 8 and 8 to 12, which touch but never overlap.
        header = line ? FindSection(section, line->begin) : std::nullopt;
    }
    return edit;
}

// Accepts the names that Parse would read back unchanged from between the brackets. An empty name
// passes, since "[]" is a section too.
bool IniDocument::CanNameSection(std::string_view section)
{
    return !HasLineBreak(section) && section.find(']') == std::string_view::npos && section == TrimBlanks(section);
}

// A leading ';' or '[' would turn the line into a comment or a header, and an '=' in the name
// would end it early.
bool IniDocument::CanNameKey(std::string_view key)
{
    return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != ';' &&
           key.front() != '[' && key == TrimBlanks(key);
}

// Outer blanks and quotes are no obstacle, because StoredForm wraps them. A line break is, since
// quotes do not stop NextLine from splitting there.
bool IniDocument::CanHoldValue(std::string_view value)
{
    return !HasLineBreak(value);
}

}  // namespace platform
