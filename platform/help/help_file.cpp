/*
 * Turns the bytes of a help file into its title and topics, or into one error with a line number.
 * Parser::Run cuts the bytes into lines and hands them in order to Line, which takes the first two
 * as signature and title and sorts later ones into directives and blocks of text. Directive opens
 * a topic, and the text after it goes to the topic opened last. The first error stops the parse,
 * and no partial result is returned.
 */
#include "platform/help/help_file.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace platform::help {

namespace {

constexpr std::string_view kTopicDirective = "@topic";
constexpr std::string_view kListMarker = "- ";
constexpr std::string_view kBold = "**";

std::string_view TrimRight(std::string_view s)
{
    // The CR goes first, since blanks in front of it would otherwise not be at the end.
    if (s.ends_with('\r')) s.remove_suffix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Control characters other than tab mean this is not text; a CR only ends a line before its LF.
bool IsText(std::string_view line)
{
    if (line.ends_with('\r')) line.remove_suffix(1);
    return std::none_of(line.begin(), line.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

class Parser {
public:
    Parser(HelpParseError* error) : error_(error) {}

    std::optional<HelpFile> Run(std::string_view bytes)
    {
        if (bytes.size() > kMaxHelpFileBytes) return Fail(0, "the file is too large for a help file");
        int number = 0;
        size_t start = 0;
        while (start < bytes.size()) {
            // Without a further LF, find gives npos and the line runs to the end of the bytes. A
            // final LF opens no extra empty line, because start then equals the size.
            const size_t end = std::min(bytes.find('\n', start), bytes.size());
            const std::string_view raw = bytes.substr(start, end - start);
            start = end + 1;
            if (!IsText(raw)) return Fail(number + 1, "the line holds control characters");
            if (!Line(++number, TrimRight(raw))) return std::nullopt;
        }
        if (number == 0) return Fail(0, "the file is empty");
        // Line refuses an empty title, so this catches a file that ends after its signature.
        if (file_.title.empty()) return Fail(number, "the title line is missing");
        if (file_.topics.empty()) return Fail(number, "the file has no topic");
        return std::move(file_);
    }

private:
    bool Line(int number, std::string_view line)
    {
        if (number == 1) {
            if (line != kHelpFileSignature) return Reject(1, "this is not a help file of this version");
            return true;
        }
        if (number == 2) {
            file_.title = TrimLeft(line);
            if (file_.title.empty()) return Reject(2, "the title line is empty");
            return true;
        }
        // Only an '@' in the first column makes a directive; after blanks it is ordinary text.
        if (line.starts_with('@')) return Directive(number, line);
        const std::string_view text = TrimLeft(line);
        if (text.empty()) {
            inBlock_ = false;
            return true;
        }
        if (file_.topics.empty()) return Reject(number, "text before the first topic");
        std::vector<HelpBlock>& blocks = file_.topics.back().blocks;
        // The line has lost its trailing blanks, so a lone "- " arrives as "-" and is no list
        // item.
        if (text.starts_with(kListMarker)) {
            blocks.push_back({HelpBlock::Kind::ListItem, std::string(TrimLeft(text.substr(kListMarker.size())))});
        } else if (inBlock_ && blocks.back().kind != HelpBlock::Kind::Heading) {
            // A line joins the open paragraph or list item, even when it stands in bold marks; a
            // heading takes no second line.
            blocks.back().text += ' ';
            blocks.back().text += text;
        } else if (text.size() > 2 * kBold.size() && text.starts_with(kBold) && text.ends_with(kBold)) {
            blocks.push_back({HelpBlock::Kind::Heading,
                              std::string(text.substr(kBold.size(), text.size() - 2 * kBold.size()))});
        } else {
            // Bold marks with nothing between them end up here too: "****" has size 4, which is
            // not above 2 * 2.
            blocks.push_back({HelpBlock::Kind::Paragraph, std::string(text)});
        }
        inBlock_ = true;
        return true;
    }

    // "@topic <context> <title>"
    bool Directive(int number, std::string_view line)
    {
        if (!line.starts_with(kTopicDirective) ||
            (line.size() > kTopicDirective.size() && line[kTopicDirective.size()] != ' ' &&
             line[kTopicDirective.size()] != '\t'))
            return Reject(number, "unknown directive");
        std::string_view rest = TrimLeft(line.substr(kTopicDirective.size()));
        uint32_t context = 0;
        const auto [end, status] = std::from_chars(rest.data(), rest.data() + rest.size(), context);
        // from_chars takes no sign, and it reports a number above the range, such as 4294967296,
        // through status.
        if (status != std::errc() || end == rest.data())
            return Reject(number, "the topic needs a context number from 0 to 4294967295");
        rest = rest.substr(static_cast<size_t>(end - rest.data()));
        if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')
            return Reject(number, "the context number must be followed by a space and the title");
        const std::string_view title = TrimLeft(rest);
        if (title.empty()) return Reject(number, "the topic has no title");
        if (!contexts_.insert(context).second) return Reject(number, "a topic with this context number exists already");
        file_.topics.push_back({context, std::string(title), {}});
        // The new topic has no blocks yet, so Line must not reach for blocks.back() before it has
        // added one.
        inBlock_ = false;
        return true;
    }

    bool Reject(int line, const char* message)
    {
        if (error_) *error_ = {line, message};
        return false;
    }

    std::nullopt_t Fail(int line, const char* message)
    {
        Reject(line, message);
        return std::nullopt;
    }

    HelpParseError* error_;
    HelpFile file_;
    std::set<uint32_t> contexts_;
    bool inBlock_ = false;
};

}  // namespace

// The fallback needs at least one topic, which Run ensures for a parsed file. The reference points
// into topics and is good only while that vector stays unchanged.
const HelpTopic& HelpFile::TopicFor(uint32_t context) const
{
    auto it = std::find_if(topics.begin(), topics.end(), [&](const HelpTopic& t) { return t.context == context; });
    return it != topics.end() ? *it : topics.front();
}

std::optional<HelpFile> ParseHelpFile(std::string_view bytes, HelpParseError* error)
{
    return Parser(error).Run(bytes);
}

}  // namespace platform::help
