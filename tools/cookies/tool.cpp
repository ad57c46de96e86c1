/*
 * Holds what the commands share: the dispatcher, which finds a command by name and hands it the
 * arguments after that name, the option parser, and helpers that word errors and make cookie text
 * printable. The parser only sorts arguments into values, flags and operands; checking what a
 * value means is left to the command. Fail and UsageError print and then return ExitFailure, so a
 * command can end with their result.
 */
#include "tools/cookies/commands.h"

#include "tools/cookies/windows1252.h"

namespace cookies {

namespace {

const char ToolHelp[] =
    "usage: quoravel-cookies COMMAND [ARGUMENTS]\n"
    "\n"
    "Reads, writes and explains the cookie files of the Quoravel screen saver.\n"
    "\n"
    "commands:\n"
    "  count FILE               the number of cookies, as the setup dialog counts them\n"
    "  check FILE               what the saver will do with the file, and where it will surprise\n"
    "  import [FILE...] [-o OUT]  turns fortune files into a cookie file\n"
    "  export FILE [-o OUT]     turns a cookie file into a fortune file (UTF-8)\n"
    "  pick FILE [-n N]         runs the saver's pick N times and shows how often each cookie comes up\n"
    "\n"
    "'quoravel-cookies COMMAND --help' describes a command.\n"
    "Exit status: 0 done, 1 done with warnings, 2 the input could not be read or the command line is wrong.\n";

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>&, ToolStreams);
};

const Command Commands[] = {
    {"count", RunCount}, {"check", RunCheck}, {"import", RunImport}, {"export", RunExport}, {"pick", RunPick},
};

}  // namespace

int RunCookieTool(const std::vector<std::string>& args, ToolStreams io)
{
    // A missing command is an error, so the help goes to the error stream; help that was asked for
    // goes to standard output and counts as success.
    if (args.empty()) {
        io.err << ToolHelp;
        return ExitFailure;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        io.out << ToolHelp;
        return ExitClean;
    }
    for (const Command& command : Commands)
        if (args[0] == command.name) return command.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
    io.err << "quoravel-cookies: unknown command '" << args[0] << "'\n\n" << ToolHelp;
    return ExitFailure;
}

bool ParseCommandLine(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                      const std::set<std::string>& flagOptions, CommandLine& line, std::string& error)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        // A lone '-' is too short to be an option and becomes an operand, which import reads as
        // standard input. After '--' even '-x' is an operand. Options and operands may be mixed in
        // any order.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (flagOptions.count(arg)) {
            line.flags.insert(arg);
        } else if (const size_t equals = arg.find('='); equals != std::string::npos && valueOptions.count(arg.substr(0, equals))) {
            // Split at the first '=', so '-o=a=b' gives -o the value 'a=b'. An option given again
            // replaces its earlier value.
            line.values[arg.substr(0, equals)] = arg.substr(equals + 1);
        } else if (valueOptions.count(arg)) {
            if (i + 1 == args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            // The next argument is the value whatever it looks like: '-o --help' sets -o to
            // '--help'. The increment keeps it from being parsed a second time.
            line.values[arg] = args[++i];
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

int Fail(ToolStreams io, const std::string& message)
{
    io.err << "quoravel-cookies: " << message << "\n";
    return ExitFailure;
}

int UsageError(ToolStreams io, const std::string& message, const char* command)
{
    io.err << "quoravel-cookies " << command << ": " << message << "\n"
           << "Try 'quoravel-cookies " << command << " --help'.\n";
    return ExitFailure;
}

// The limit counts Windows-1252 bytes, not the UTF-8 bytes they turn into. With a limit of 3,
// 'abcd' becomes 'abc...' and 'abc' stays as it is.
std::string Printable(const std::string& windows1252, size_t limit)
{
    std::string text;
    size_t shown = 0;
    for (const unsigned char byte : windows1252) {
        if (shown == limit) {
            text += "...";
            break;
        }
        const int32_t cp = UnicodeOfWindows1252(byte);
        // Tabs and control bytes would upset a table on a terminal.
        if (cp < 0) AppendUtf8(text, U'?');
        else AppendUtf8(text, cp < 0x20 || cp == 0x7F ? U' ' : static_cast<char32_t>(cp));
        shown++;
    }
    return text;
}

}  // namespace cookies
