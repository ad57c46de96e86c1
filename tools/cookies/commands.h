// The commands of quoravel-cookies. Each takes its arguments after the command's name and
// reports on the two streams; the result is the exit status.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace cookies {

enum ExitStatus { ExitClean = 0, ExitWarnings = 1, ExitFailure = 2 };

struct ToolStreams {
    std::ostream& out;
    std::ostream& err;
};

int RunCookieTool(const std::vector<std::string>& args, ToolStreams io);
int RunCount(const std::vector<std::string>& args, ToolStreams io);
int RunCheck(const std::vector<std::string>& args, ToolStreams io);
int RunImport(const std::vector<std::string>& args, ToolStreams io);
int RunExport(const std::vector<std::string>& args, ToolStreams io);
int RunPick(const std::vector<std::string>& args, ToolStreams io);

// Operands and options of one command. Options that take a value are given as "-o OUT",
// "--seed S" or "--seed=S"; "--" ends the options.
struct CommandLine {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    bool help = false;
};
// False, with a message, for an unknown option or a missing value.
bool ParseCommandLine(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                      const std::set<std::string>& flagOptions, CommandLine& line, std::string& error);
// Reports a failure the way every command does, and gives ExitFailure.
int Fail(ToolStreams io, const std::string& message);
int UsageError(ToolStreams io, const std::string& message, const char* command);

// Windows-1252 text as UTF-8 for a terminal, cut to at most limit characters.
std::string Printable(const std::string& windows1252, size_t limit);

}  // namespace cookies
