#include "platform/kernel/ini_document.h"

#include <algorithm>

#include "platform/kernel/ansi.h"

namespace platform {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

IniDocument::IniDocument(std::string_view bytes)
{
    if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        byteOrderMark_ = ByteOrderMark;
        bytes.remove_prefix(ByteOrderMark.size());
    }
    while (!bytes.empty()) {
        const size_t stop = bytes.find_first_of("\r\n");
        if (stop == std::string_view::npos) {
            lines_.push_back({std::string(bytes), ""});
            break;
        }
        const size_t endLength = bytes.substr(stop, 2) == LineEnd ? 2 : 1;
        lines_.push_back({std::string(bytes.substr(0, stop)), std::string(bytes.substr(stop, endLength))});
        bytes.remove_prefix(stop + endLength);
    }
}

std::string IniDocument::Bytes() const
{
    std::string bytes = byteOrderMark_;
    for (const Line& line : lines_) bytes += line.text + line.end;
    return bytes;
}

IniDocument::Meaning IniDocument::Parse(const std::string& text)
{
    // A zero byte ends what a line says; the rest of the line is kept but means nothing.
    const std::string_view said = TrimBlanks(std::string_view(text.c_str()));
    if (said.empty()) return {};
    if (said.front() == ';') return {Kind::Comment, {}, {}};
    if (said.front() == '[') {
        const size_t close = said.find(']');
        if (close == std::string_view::npos) return {};
        return {Kind::Section, TrimBlanks(said.substr(1, close - 1)), {}};
    }
    const size_t equals = said.find('=');
    if (equals == std::string_view::npos) return {};
    return {Kind::Key, TrimBlanks(said.substr(0, equals)), TrimBlanks(said.substr(equals + 1))};
}

std::optional<size_t> IniDocument::FindSection(std::string_view section) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Meaning m = Parse(lines_[i].text);
        if (m.kind == Kind::Section && AnsiEqualNoCase(m.name, section)) return i;
    }
    return std::nullopt;
}

size_t IniDocument::SectionEnd(size_t header) const
{
    size_t i = header + 1;
    while (i < lines_.size() && Parse(lines_[i].text).kind != Kind::Section) ++i;
    return i;
}

void IniDocument::EndLine(size_t index)
{
    if (lines_[index].end.empty()) lines_[index].end = LineEnd;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section);
    if (!header) return std::nullopt;
    for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i) {
        const Meaning m = Parse(lines_[i].text);
        if (m.kind != Kind::Key || !AnsiEqualNoCase(m.name, key)) continue;
        std::string_view value = m.value;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::Sections() const
{
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        const Meaning m = Parse(line.text);
        if (m.kind != Kind::Section) continue;
        const bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return AnsiEqualNoCase(n, m.name); });
        if (!seen) names.emplace_back(m.name);
    }
    return names;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const
{
    std::vector<std::string> names;
    const auto header = FindSection(section);
    if (!header) return names;
    for (size_t i = *header + 1, end = SectionEnd(*header); i < end; ++i) {
        const Meaning m = Parse(lines_[i].text);
        if (m.kind != Kind::Key) continue;
        const bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return AnsiEqualNoCase(n, m.name); });
        if (!seen) names.emplace_back(m.name);
    }
    return names;
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    const auto header = FindSection(section);
    if (!header) {
        // A new section goes at the end, after a blank line unless one is there already.
        if (!lines_.empty()) {
            EndLine(lines_.size() - 1);
            if (!TrimBlanks(lines_.back().text).empty()) lines_.push_back({"", std::string(LineEnd)});
        }
        lines_.push_back({"[" + std::string(section) + "]", std::string(LineEnd)});
        lines_.push_back({std::string(key) + "=" + std::string(value), std::string(LineEnd)});
        return true;
    }
    const size_t end = SectionEnd(*header);
    size_t insertAt = *header + 1;
    for (size_t i = *header + 1; i < end; ++i) {
        const Meaning m = Parse(lines_[i].text);
        if (m.kind != Kind::Key) continue;
        if (AnsiEqualNoCase(m.name, key)) {
            // The key keeps the spelling it has in the file; only its value changes.
            std::string text = std::string(m.name) + "=" + std::string(value);
            if (text == lines_[i].text && !lines_[i].end.empty()) return false;
            lines_[i].text = std::move(text);
            EndLine(i);
            return true;
        }
        insertAt = i + 1;
    }
    EndLine(insertAt - 1);
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(insertAt),
                  Line{std::string(key) + "=" + std::string(value), std::string(LineEnd)});
    return true;
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key)
{
    const auto header = FindSection(section);
    if (!header) return false;
    bool removed = false;
    for (size_t i = *header + 1; i < SectionEnd(*header);) {
        const Meaning m = Parse(lines_[i].text);
        if (m.kind == Kind::Key && AnsiEqualNoCase(m.name, key)) {
            lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(i));
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

bool IniDocument::RemoveSection(std::string_view section)
{
    bool removed = false;
    while (const auto header = FindSection(section)) {
        lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(*header), lines_.begin() + static_cast<ptrdiff_t>(SectionEnd(*header)));
        removed = true;
    }
    return removed;
}

bool IniDocument::CanNameSection(std::string_view section)
{
    return !HasLineBreak(section) && section.find(']') == std::string_view::npos && section == TrimBlanks(section);
}

bool IniDocument::CanNameKey(std::string_view key)
{
    return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != ';' &&
           key.front() != '[' && key == TrimBlanks(key);
}

bool IniDocument::CanHoldValue(std::string_view value)
{
    return !HasLineBreak(value);
}

}  // namespace platform

