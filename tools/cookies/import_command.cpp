#include <map>
#include <optional>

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
    "0x80 to 0x9F). Characters that Windows-1252 lacks are written as the nearest text (quotes,\n"
    "dashes, spaces, letters with marks as their base letter, arrows as '->', fractions as\n"
    "'1/3', ligatures as their letters) or left out; tabs are kept, other control characters\n"
    "dropped, and a backspace takes back the character before it, as on a printer. Blank\n"
    "lines around a saying are dropped, and so are empty sayings. What was replaced or left\n"
    "out is reported on standard error, counted per character, with the sayings the saver\n"
    "will not show whole.\n"
    "\n"
    "Exit status: 0 written, 1 no saying found (nothing written), 2 an input cannot be read or\n"
    "the output cannot be written.\n";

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
    if (line.values.count("--output")) outputPath = line.values["--output"];

    FortuneImport import;
    bool standardInputRead = false;
    for (const std::string& name : inputs) {
        std::optional<InputFile> file;
        if (name == "-") {
            if (standardInputRead) return UsageError(io, "standard input is named twice", "import");
            standardInputRead = true;
            file = InputFile::StandardInput();
        } else {
            file = InputFile::Open(name, error);
            if (!file) return Fail(io, error);
        }
        std::optional<std::string> bytes = file->ReadAll();
        if (!bytes) return Fail(io, file->Error());
        if (LooksBinary(bytes->data(), bytes->size())) return Fail(io, BinaryDataMessage(file->Name()));
        import.AddFortunes(file->Name(), *bytes);
    }

    for (const std::string& warning : import.Warnings()) io.err << "quoravel-cookies: " << warning << "\n";
    ReportCharacters(io, "replaced", import.Replaced());
    ReportCharacters(io, "left out", import.Dropped());
    if (import.Sayings() == 0) {
        io.err << "quoravel-cookies: no saying found; nothing written\n";
        return ExitWarnings;
    }
    Output output(io.out);
    if (outputPath && !output.OpenFile(*outputPath, error)) return Fail(io, error);
    output.Write(import.CookieFile());
    if (!output.Commit(error)) return Fail(io, error);
    io.err << "quoravel-cookies: " << import.Sayings() << (import.Sayings() == 1 ? " cookie" : " cookies") << " written"
           << (outputPath ? " to " + *outputPath : std::string()) << "\n";
    return ExitClean;
}

}  // namespace cookies
