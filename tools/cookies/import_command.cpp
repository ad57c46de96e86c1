/*
 * Turns fortune inputs into one cookie output, reading in 256 KiB pieces and pushing them through
 * one FortuneImport that all the inputs share. An input that can be read twice is passed over
 * first to choose its encoding and then to convert it; any other is converted in a single pass.
 * The byte total carried from input to input bounds the whole run. The first input that fails ends
 * the run before the output is committed, so a named output file keeps its old content.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <vector>

#include "tools/cookies/commands.h"
#include "tools/cookies/fortunes.h"
#include "tools/cookies/tool_files.h"
#include "tools/cookies/windows1252.h"

namespace cookies {

namespace {

const char ImportHelp[] =
    "usage: quoravel-cookies import [FILE...] [-o OUT]\n"
    "\n"
    "Turns fortune files (sayings separated by lines that hold only '%') into one cookie file\n"
    "for the saver: each saying becomes a marker line and its lines, all ending in CR LF, in\n"
    "Windows-1252. With no FILE, or with '-', standard input is read. The cookie file goes to\n"
    "standard output, or to OUT, which is replaced only when the whole file is written.\n"
    "\n"
    "Each input is UTF-8 when it is valid UTF-8, else Latin-1 (with the Windows-1252 letters in\n"
    "0x80 to 0x9F); input from a pipe is read once, as UTF-8 up to its first line that is not\n"
    "and as Latin-1 from there. Characters that Windows-1252 lacks are written as the nearest text (quotes,\n"
    "dashes, spaces, letters with marks as their base letter, arrows as '->', fractions as\n"
    "'1/3', ligatures as their letters) or left out; tabs are kept, other control characters\n"
    "dropped, and a backspace takes back the character before it, as on a printer. Blank\n"
    "lines around a saying are dropped, and so are empty sayings. What was replaced or left\n"
    "out is reported on standard error, counted per character, with the sayings the saver\n"
    "will not show whole.\n"
    "\n"
    "The inputs are read in pieces and the cookies written as they come. An input that holds a\n"
    "NUL byte in its first 64 KiB is binary data and refused; so are inputs of more than\n"
    "2147483647 bytes together, the most the saver can read of a cookie file. OUT is then left\n"
    "as it was; standard output keeps the cookies written before.\n"
    "\n"
    "Exit status: 0 written, 1 no saying found (nothing written), 2 an input cannot be read, is\n"
    "refused, or the output cannot be written.\n";

// The total adds up occurrences, not different characters: one character used 3 times and another
// used twice give a heading of 5 and two rows. Rows come in code point order, the order of the
// map.
void ReportCharacters(ToolStreams io, const char* what, const std::map<char32_t, CharacterUse>& uses)
{
    if (uses.empty()) return;
    uint64_t total = 0;
    for (const auto& [cp, use] : uses) total += use.times;
    io.err << "quoravel-cookies: " << what << " " << total << (total == 1 ? " character:\n" : " characters:\n");
    for (const auto& [cp, use] : uses) {
        io.err << "  " << DescribeCharacter(cp);
        if (!use.standIn.empty()) io.err << " as \"" << Printable(use.standIn, 16) << "\"";
        io.err << " x" << use.times << "\n";
    }
}

// Reads the rest of the file in pieces, handing each to take; a failure has a message. It
// stops at the first block when that holds binary data, and once more than allowed bytes came.
bool ReadInput(InputFile& file, uint64_t allowed, const std::function<void(std::string_view)>& take, uint64_t& read,
               std::string& error)
{
    std::vector<char> chunk(256 * 1024);
    read = 0;
    for (;;) {
        const long n = file.Read(chunk.data(), chunk.size());
        if (n < 0) {
            error = file.Error();
            return false;
        }
        if (n == 0) return true;
        const size_t got = static_cast<size_t>(n);
        // A pipe may deliver short pieces, so probing goes on over later ones until
        // BinaryProbeSize bytes have been looked at. After a first piece of 1000 bytes, the next
        // probe covers at most BinaryProbeSize - 1000. Earlier pieces have by then already been
        // handed to take.
        if (read < BinaryProbeSize && LooksBinary(chunk.data(), std::min<uint64_t>(got, BinaryProbeSize - read))) {
            error = BinaryDataMessage(file.Name());
            return false;
        }
        read += got;
        // Checked before take, so the piece that crosses the limit is not handed on; an input of
        // exactly the allowed size passes. The message gives the limit for all inputs together,
        // because allowed is only what earlier inputs left of it.
        if (read > allowed) {
            error = file.Name() + ": the inputs hold more than " + std::to_string(SaverVisibleSize) +
                    " bytes, more than the saver can read of a cookie file";
            return false;
        }
        take(std::string_view(chunk.data(), got));
    }
}

// Converts one input. A file that can be read twice is first checked whole for UTF-8.
bool ImportInput(InputFile& file, FortuneImport& import, uint64_t& total, std::string& error)
{
    // This cannot wrap below zero: ReadInput fails as soon as an input exceeds its allowance, so
    // total stays within SaverVisibleSize.
    const uint64_t allowed = SaverVisibleSize - total;
    FortuneEncoding encoding = FortuneEncoding::Utf8UntilInvalid;
    uint64_t read = 0;
    // The first pass applies the size and binary checks too, so a file refused here has given
    // nothing to the importer.
    if (file.CanReadTwice()) {
        Utf8Scan scan;
        if (!ReadInput(file, allowed, [&](std::string_view bytes) { scan.Feed(bytes); }, read, error)) return false;
        if (!file.Rewind()) {
            error = file.Error();
            return false;
        }
        encoding = scan.Valid() ? FortuneEncoding::Utf8 : FortuneEncoding::Latin1;
    }
    import.BeginFile(file.Name(), encoding);
    // A failure returns without EndFile and leaves the importer in the middle of a file, so the
    // caller must not go on to another input.
    if (!ReadInput(file, allowed, [&](std::string_view bytes) { import.Feed(bytes); }, read, error)) return false;
    import.EndFile();
    // ReadInput sets read back to zero at its start, so a file that was passed over twice is
    // counted once.
    total += read;
    return true;
}

}  // namespace

int RunImport(const std::vector<std::string>& args, ToolStreams io)
{
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, {"-o", "--output"}, {}, line, error)) return UsageError(io, error, "import");
    if (line.help) {
        io.out << ImportHelp;
        return ExitClean;
    }
    std::vector<std::string> inputs = line.operands;
    if (inputs.empty()) inputs.push_back("-");
    std::optional<std::string> outputPath;
    if (line.values.count("-o")) outputPath = line.values["-o"];
    // Looked up after -o, so --output wins when both spellings are given, whatever their order on
    // the command line.
    if (line.values.count("--output")) outputPath = line.values["--output"];

    // Standard input from a pipe is used up by its first reading; a second '-' would find nothing
    // left.
    if (std::count(inputs.begin(), inputs.end(), "-") > 1) return UsageError(io, "standard input is named twice", "import");

    Output output(io.out);
    // Opened before any input is read, so a destination that cannot be written is reported before
    // the work starts. Failing returns further down rely on Output's destructor to remove the
    // temporary file.
    if (outputPath && !output.OpenFile(*outputPath, error)) return Fail(io, error);
    FortuneImport import(output, io.err);
    uint64_t total = 0;
    for (const std::string& name : inputs) {
        std::optional<InputFile> file;
        if (name == "-") {
            file = InputFile::StandardInput();
        } else {
            file = InputFile::Open(name, error);
            if (!file) return Fail(io, error);
        }
        try {
            if (!ImportInput(*file, import, total, error)) return Fail(io, error);
        } catch (const std::bad_alloc&) {
            // What is held is one line and the blank lines of one saying.
            return Fail(io, file->Name() + ": a saying too long to hold in memory");
        }
    }

    ReportCharacters(io, "replaced", import.Replaced());
    ReportCharacters(io, "left out", import.Dropped());
    // Returning without Commit discards the temporary file, so an existing OUT survives a run that
    // found no saying.
    if (import.Sayings() == 0) {
        io.err << "quoravel-cookies: no saying found; nothing written\n";
        return ExitWarnings;
    }
    if (!output.Commit(error)) return Fail(io, error);
    io.err << "quoravel-cookies: " << import.Sayings() << (import.Sayings() == 1 ? " cookie" : " cookies") << " written"
           << (outputPath ? " to " + *outputPath : std::string()) << "\n";
    return ExitClean;
}

}  // namespace cookies
