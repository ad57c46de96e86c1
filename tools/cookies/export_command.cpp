/*
 * Turns a cookie file into a UTF-8 fortune file. RunExport reads chunks and feeds them to an
 * Exporter, which builds a line, gathers the lines of a cookie and writes them out when the next
 * marker or Finish closes it, so no more than one cookie is held at a time. The output is
 * committed only after the whole input has been read and at least one saying written. What was
 * left out is then reported on standard error and sets the exit status.
 */
#include <cstdio>
#include <map>
#include <optional>

#include "tools/cookies/commands.h"
#include "tools/cookies/tool_files.h"
#include "tools/cookies/windows1252.h"

namespace cookies {

namespace {

const char ExportHelp[] =
    "usage: quoravel-cookies export FILE [-o OUT]\n"
    "\n"
    "Writes the cookies of FILE as a fortune file: UTF-8, lines ending in LF, and a line\n"
    "holding only '%' between two sayings. The empty rest of each marker line is dropped;\n"
    "text after a marker on its line is kept as the saying's first line. Lines may end in\n"
    "CR LF, LF or CR. Cookies without text are left out, and a line that holds only '%'\n"
    "is written as '% ' so that it does not end its saying. The output goes to standard\n"
    "output, or to OUT, which is replaced only when the whole file is written. The file is\n"
    "read in pieces, however large.\n"
    "\n"
    "Exit status: 0 written, 1 written with something left out (reported on standard\n"
    "error), 2 FILE cannot be read or the output cannot be written.\n";

// Keeps its state between calls, so a chunk may end anywhere, even between CR and LF. Finish must
// follow the last Feed, or the last cookie is lost.
class Exporter {
public:
    explicit Exporter(Output& output) : output_(output) {}

    void Feed(const char* bytes, size_t length)
    {
        for (size_t i = 0; i < length; i++) Take(static_cast<unsigned char>(bytes[i]));
    }

    void Finish()
    {
        // A last line without a line end is still exported, though the saver would not show it.
        if (!line_.empty()) EndLine();
        EndCookie();
    }

    uint64_t Written() const { return written_; }
    uint64_t TextBeforeFirstMarker() const { return beforeFirst_; }
    uint64_t EmptyCookies() const { return empty_; }
    uint64_t PercentLines() const { return percentLines_; }
    const std::map<unsigned, uint64_t>& Dropped() const { return dropped_; }

private:
    void Take(unsigned char byte)
    {
        // A CR ends the line at once and the LF after it is swallowed here, so CR LF counts as one
        // line end and a lone CR or LF as one each.
        const bool lineFeedOfPair = skipLineFeed_ && byte == '\n';
        skipLineFeed_ = false;
        if (lineFeedOfPair) return;
        if (byte == 0x01) {
            // A marker inside a line ends that line first, so the text before it stays with the
            // cookie it belongs to.
            if (!line_.empty()) EndLine();
            EndCookie();
            inCookie_ = true;
            lineIndex_ = 0;
            return;
        }
        if (!inCookie_) {
            if (byte != '\r' && byte != '\n') beforeFirst_++;
            return;
        }
        if (byte == '\r' || byte == '\n') {
            skipLineFeed_ = byte == '\r';
            EndLine();
            return;
        }
        const int32_t cp = UnicodeOfWindows1252(byte);
        // Undefined bytes map to a negative value, so the test below 0x20 catches them together
        // with the control characters. Tabs are kept; everything dropped is tallied by byte value.
        if (byte != '\t' && (cp < 0x20 || cp == 0x7F)) {
            dropped_[byte]++;
            return;
        }
        AppendUtf8(line_, static_cast<char32_t>(cp));
    }

    // The first line is kept only if the marker has text after it. For 01 CR LF 'Hi' CR LF the
    // first call finds index 0 and an empty line and adds nothing; the second finds index 1 and
    // adds 'Hi'.
    void EndLine()
    {
        // The marker's own line is empty in a well-formed file; the saver shows it as a blank.
        if (lineIndex_++ > 0 || !line_.empty()) {
            if (line_ == "%") {
                line_ = "% ";
                percentLines_++;
            }
            lines_.push_back(line_);
            // Blank lines are kept in their place, but alone they do not make a cookie worth
            // writing.
            if (line_.find_first_not_of(" \t") != std::string::npos) hasText_ = true;
        }
        line_.clear();
    }

    void EndCookie()
    {
        if (!inCookie_) return;
        if (hasText_) {
            // The separator goes before each saying but the first, so the file neither starts nor
            // ends with one: cookies A and B give 'A', '%', 'B' on three lines.
            std::string text = written_++ > 0 ? "%\n" : "";
            for (const std::string& line : lines_) text += line + "\n";
            output_.Write(text);
        } else {
            empty_++;
        }
        lines_.clear();
        hasText_ = false;
    }

    Output& output_;
    bool inCookie_ = false, skipLineFeed_ = false, hasText_ = false;
    uint64_t lineIndex_ = 0;
    std::string line_;
    std::vector<std::string> lines_;
    uint64_t written_ = 0, beforeFirst_ = 0, empty_ = 0, percentLines_ = 0;
    std::map<unsigned, uint64_t> dropped_;
};

}  // namespace

int RunExport(const std::vector<std::string>& args, ToolStreams io)
{
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, {"-o", "--output"}, {}, line, error)) return UsageError(io, error, "export");
    if (line.help) {
        io.out << ExportHelp;
        return ExitClean;
    }
    if (line.operands.size() != 1) return UsageError(io, "give one cookie file", "export");
    std::optional<InputFile> file = InputFile::Open(line.operands[0], error);
    if (!file) return Fail(io, error);
    std::optional<std::string> outputPath;
    if (line.values.count("-o")) outputPath = line.values["-o"];
    // When both spellings are given, --output wins, whichever came first.
    if (line.values.count("--output")) outputPath = line.values["--output"];

    Output output(io.out);
    if (outputPath && !output.OpenFile(*outputPath, error)) return Fail(io, error);
    Exporter exporter(output);
    std::vector<char> chunk(256 * 1024);
    // Stays true only if no byte was read, which later tells an empty file from one without
    // cookies.
    bool first = true;
    for (;;) {
        const long n = file->Read(chunk.data(), chunk.size());
        if (n < 0) return Fail(io, file->Error());
        if (n == 0) break;
        // Checked before the chunk is fed, so no part of a binary file reaches the output.
        if (first && LooksBinary(chunk.data(), static_cast<size_t>(n))) return Fail(io, BinaryDataMessage(file->Name()));
        first = false;
        exporter.Feed(chunk.data(), static_cast<size_t>(n));
    }
    exporter.Finish();
    // Comes before the next check because an empty file has no sayings either and would get the
    // less exact message.
    if (first) return Fail(io, file->Name() + ": the file is empty");
    if (exporter.Written() == 0) return Fail(io, file->Name() + ": no cookie with text in the file; nothing written");
    // The last step that can fail. Every return above it skips the commit, so OUT is not replaced
    // by a partial export.
    if (!output.Commit(error)) return Fail(io, error);

    bool leftOut = false;
    const std::string prefix = "quoravel-cookies: " + file->Name() + ": ";
    if (exporter.TextBeforeFirstMarker() > 0) {
        io.err << prefix << exporter.TextBeforeFirstMarker() << " bytes before the first marker are not exported\n";
        leftOut = true;
    }
    if (exporter.EmptyCookies() > 0) {
        io.err << prefix << exporter.EmptyCookies() << " cookie(s) without text left out\n";
        leftOut = true;
    }
    // Does not set leftOut: the line is altered but its text is kept, so the status can still be
    // 0.
    if (exporter.PercentLines() > 0)
        io.err << prefix << exporter.PercentLines() << " line(s) holding only '%' written as '% '\n";
    for (const auto& [byte, times] : exporter.Dropped()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", byte);
        io.err << prefix << "byte " << hex << " left out x" << times << "\n";
        leftOut = true;
    }
    // Goes to standard error because standard output may be carrying the sayings themselves.
    io.err << "quoravel-cookies: " << exporter.Written() << (exporter.Written() == 1 ? " saying" : " sayings") << " written"
           << (outputPath ? " to " + *outputPath : std::string()) << "\n";
    return leftOut ? ExitWarnings : ExitClean;
}

}  // namespace cookies
