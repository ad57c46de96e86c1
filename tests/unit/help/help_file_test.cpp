/*
 * Runs ParseHelpFile on texts held in memory and on two help files from the source tree, and
 * checks the topics and blocks or the error that come back. A good text gives a HelpFile; a bad
 * one gives an empty optional and fills a HelpParseError with a line and a message. The format is
 * a signature line, a title line and then topics, each opened by an @topic line with a 32-bit
 * context number and a title. The tests of the shipped files read them through
 * QUORAVEL_SOURCE_DIR, so the source tree must be there at run time.
 */
#include "platform/help/help_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using platform::help::HelpBlock;
using platform::help::HelpFile;
using platform::help::HelpParseError;
using platform::help::ParseHelpFile;

namespace {

using namespace std::string_literals;

std::string ReadSource(const std::string& relative)
{
    std::ifstream in(std::string(QUORAVEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(HelpFileParser, ReadsTitleTopicsParagraphsListsAndHeadings)
{
    // The first topic uses CR LF and the second a bare LF, so both line endings are accepted
    // within one text.
    const std::string text =
        "QUORAVEL HELP 1\r\n"
        "Sample Help\r\n"
        "@topic 10 First steps\r\n"
        "One paragraph\r\n"
        "  over two lines.\r\n"
        "\r\n"
        "**Keys**\r\n"
        "- Shift shows the next\r\n"
        "  one.\r\n"
        "- Esc ends.\r\n"
        "@topic 4294967295 Last\n"
        "\tTabbed text stays text **here**.\n";
    HelpParseError error;
    const std::optional<HelpFile> file = ParseHelpFile(text, &error);
    ASSERT_TRUE(file) << error.line << ": " << error.message;
    EXPECT_EQ(file->title, "Sample Help");
    ASSERT_EQ(file->topics.size(), 2u);
    EXPECT_EQ(file->topics[0].context, 10u);
    EXPECT_EQ(file->topics[0].title, "First steps");
    using K = HelpBlock::Kind;
    // Ten source lines shrink to four blocks. A wrapped line joins the one before it with a single
    // space and loses its indent, in paragraphs and list items alike, and the blank line only
    // separates.
    const std::vector<std::pair<K, std::string>> expected = {
        {K::Paragraph, "One paragraph over two lines."},
        {K::Heading, "Keys"},
        {K::ListItem, "Shift shows the next one."},
        {K::ListItem, "Esc ends."},
    };
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(file->topics[0].blocks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(file->topics[0].blocks[i].kind, expected[i].first) << i;
        EXPECT_EQ(file->topics[0].blocks[i].text, expected[i].second) << i;
    }
    // This is 2^32 - 1, the largest context that fits; one more is refused in the table of
    // malformed files.
    EXPECT_EQ(file->topics[1].context, 4294967295u);
    ASSERT_EQ(file->topics[1].blocks.size(), 1u);
    // The asterisks make a heading only when they enclose the whole line. Here they stay in the
    // text, and only the leading tab is dropped.
    EXPECT_EQ(file->topics[1].blocks[0].text, "Tabbed text stays text **here**.");
}

TEST(HelpFileParser, UnknownContextFallsBackToTheFirstTopic)
{
    const std::optional<HelpFile> file = ParseHelpFile("QUORAVEL HELP 1\nT\n@topic 5 Five\n@topic 7 Seven\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->TopicFor(7).title, "Seven");
    // A missing context gives the first topic in the file, not the nearest number or an error, so
    // callers always get something to show.
    EXPECT_EQ(file->TopicFor(6).title, "Five");
}

TEST(HelpFileParser, RejectsMalformedFilesWithTheLineAtFault)
{
    struct Case {
        std::string text;
        int line;
    };
    // Lines count from 1, and 0 stands for a text with no lines at all. A text that ends too early
    // is blamed on its last line: the signature alone gives 1, a title without topics gives 2. A
    // repeated context is blamed on the second @topic line, here 4. The case with the zero byte
    // needs the s suffix, as a plain literal would end at that byte.
    const Case cases[] = {
        {"", 0},
        {"QUORAVEL HELP 2\nT\n@topic 1 A\n", 1},
        {"\xEF\xBB\xBFQUORAVEL HELP 1\nT\n@topic 1 A\n", 1},
        {"QUORAVEL HELP 1\n", 1},
        {"QUORAVEL HELP 1\n   \n@topic 1 A\n", 2},
        {"QUORAVEL HELP 1\nT\n", 2},
        {"QUORAVEL HELP 1\nT\ntext before any topic\n", 3},
        {"QUORAVEL HELP 1\nT\n@topic A\n", 3},
        {"QUORAVEL HELP 1\nT\n@topic 1\n", 3},
        {"QUORAVEL HELP 1\nT\n@topic -1 Negative\n", 3},
        {"QUORAVEL HELP 1\nT\n@topic 4294967296 Too big\n", 3},
        {"QUORAVEL HELP 1\nT\n@topic 12x Glued\n", 3},
        {"QUORAVEL HELP 1\nT\n@topics 1 A\n", 3},
        {"QUORAVEL HELP 1\nT\n@include other\n", 3},
        {"QUORAVEL HELP 1\nT\n@topic 1 A\n@topic 1 B\n", 4},
        {"QUORAVEL HELP 1\nT\n@topic 1 A\nbinary\0here\n"s, 4},
        {"QUORAVEL HELP 1\nT\n@topic 1 A\nbell \a\n", 4},
        {"QUORAVEL HELP 1\nT\n@topic 1 A\nlone\rcarriage return\n", 4},
    };
    for (const Case& c : cases) {
        HelpParseError error;
        EXPECT_FALSE(ParseHelpFile(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.message.empty()) << c.text;
    }
}

TEST(HelpFileParser, RefusesFilesLargerThanHelpNeeds)
{
    std::string text = "QUORAVEL HELP 1\nT\n@topic 1 A\n";
    // Padding brings the text to exactly kMaxHelpFileBytes, which is still accepted; the next line
    // adds one byte more and must fail.
    EXPECT_TRUE(ParseHelpFile(text + std::string(platform::help::kMaxHelpFileBytes - text.size(), 'x')));
    EXPECT_FALSE(ParseHelpFile(text + std::string(platform::help::kMaxHelpFileBytes - text.size() + 1, 'x')));
}

TEST(ShippedHelpFiles, ParseAndHoldTheContextsTheProgramAsksFor)
{
    struct Case {
        const char* path;
        uint32_t context;
    };
    for (const Case& shipped : {Case{"resources/help/orbex.hlp", 2000}, Case{"resources/help/control.hlp", 9000}}) {
        const char* path = shipped.path;
        const uint32_t context = shipped.context;
        const std::string bytes = ReadSource(path);
        HelpParseError error;
        const std::optional<HelpFile> file = ParseHelpFile(bytes, &error);
        ASSERT_TRUE(file) << path << ":" << error.line << ": " << error.message;
        const auto& topics = file->topics;
        // TopicFor cannot prove that a context exists, because it falls back to the first topic,
        // so the list is searched directly.
        EXPECT_TRUE(std::any_of(topics.begin(), topics.end(), [&](const auto& t) { return t.context == context; }))
            << path;
        EXPECT_GT(file->TopicFor(context).blocks.size(), 5u) << path;
    }
}

TEST(ShippedHelpFiles, ExplainEveryControlOfTheirDialogs)
{
    struct Case {
        const char* path;
        uint32_t context;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"resources/help/orbex.hlp", 2000,
         {"Cookie File", "Browse", "Time Before Next Cookie Displayed", "seconds", "Text Movement & Style", "Smooth",
          "Bumpy", "Format Text", "Number of Cookies", "Count Now", "Password Options", "Password Protected",
          "Set Password", "OK", "Cancel", "Help", "About", "Shift", "Ctrl", "CR LF"}},
        {"resources/help/control.hlp", 9000,
         {"Old Password", "New Password", "Retype New Password", "case", "empty", "Password Protected", "20"}},
    };
    for (const Case& c : cases) {
        const std::optional<HelpFile> file = ParseHelpFile(ReadSource(c.path));
        ASSERT_TRUE(file) << c.path;
        std::string all;
        // The line break after each block keeps a name from matching across the end of one block
        // and the start of the next.
        for (const HelpBlock& b : file->TopicFor(c.context).blocks) all += b.text + "\n";
        // This is a plain, case-sensitive substring search, so a label reworded in the help text
        // must be changed in the list above too.
        for (const std::string& name : c.names) EXPECT_NE(all.find(name), std::string::npos) << c.path << ": " << name;
    }
}

}  // namespace
