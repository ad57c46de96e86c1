/*
 * Prints the setup dialog's count for one file as a bare number on standard output and puts every
 * remark on standard error, so that a script can read the number alone. The start of the file is
 * read first, which makes an unreadable file fail before anything is counted. The same probe later
 * decides, after the number is out, whether the file is empty or binary and the status becomes 1.
 */
#include <cstdint>

#include "setup/cookie_count.h"
#include "tools/cookies/commands.h"
#include "tools/cookies/tool_files.h"

namespace cookies {

namespace {

const char CountHelp[] =
    "usage: quoravel-cookies count FILE\n"
    "\n"
    "Prints the number of cookies in FILE exactly as the saver's setup dialog counts them:\n"
    "the lines that begin with the marker byte 0x01, read as a text stream that ends at the\n"
    "first byte 0x1A. A line longer than 254 characters is read in pieces of 254, and a\n"
    "marker at the start of any piece counts too.\n"
    "\n"
    "Exit status: 0 counted; 1 counted, but the file is empty or holds binary data;\n"
    "2 the file cannot be read.\n";

}  // namespace

int RunCount(const std::vector<std::string>& args, ToolStreams io)
{
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, {}, {}, line, error)) return UsageError(io, error, "count");
    if (line.help) {
        io.out << CountHelp;
        return ExitClean;
    }
    if (line.operands.size() != 1) return UsageError(io, "give one cookie file", "count");
    const std::string& path = line.operands[0];
    std::optional<InputFile> file = InputFile::Open(path, error);
    if (!file) return Fail(io, error);
    char probe[BinaryProbeSize];
    const long probed = file->Read(probe, sizeof probe);
    if (probed < 0) return Fail(io, file->Error());

    const LONG count = CountCookies(path.c_str());
    io.out << count << "\n";
    // Only the low 16 bits survive in the dialog: 65537 comes back as 1, while 65536 comes back as
    // 0, which makes it count anew.
    if (count > 0xFFFF) {
        io.err << "quoravel-cookies: " << path << ": the setup dialog keeps the count in 16 bits, so the next time it opens it ";
        if ((count & 0xFFFF) == 0) io.err << "finds 0 and counts again\n";
        else io.err << "shows " << (count & 0xFFFF) << "\n";
    }
    if (probed == 0) {
        io.err << "quoravel-cookies: " << path << ": the file is empty\n";
        return ExitWarnings;
    }
    if (LooksBinary(probe, static_cast<size_t>(probed))) {
        io.err << "quoravel-cookies: " << BinaryDataMessage(path) << "\n";
        return ExitWarnings;
    }
    return ExitClean;
}

}  // namespace cookies
