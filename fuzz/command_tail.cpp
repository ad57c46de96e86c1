// The command line from start-up to the mode: any arguments (the input split at NUL bytes)
// make the tail of the arguments joined by blanks, and the tail selects saver mode for the
// three saver keys, setup with owner for the three setup keys, in any letter case, and
// setup without owner for everything else.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/winmain.h"
#include "platform/startup/command_tail.h"

namespace {

bool SameIgnoringCase(const std::string& text, const char* key)
{
    size_t i = 0;
    for (; key[i]; i++)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != key[i]) return false;
    return i == text.size();
}

RunMode ExpectedMode(const std::string& tail)
{
    for (const char* key : {"/s", "-s", "s"})
        if (SameIgnoringCase(tail, key)) return SaverMode;
    for (const char* key : {"/c", "-c", "c"})
        if (SameIgnoringCase(tail, key)) return SetupModeWithOwner;
    return SetupModeWithoutOwner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments{"quoravel"};
    std::string joined;
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= input.size();) {
        const size_t end = std::min(input.find('\0', at), input.size());
        arguments.push_back(input.substr(at, end - at));
        joined += (at == 0 ? "" : " ") + arguments.back();
        at = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    const std::string tail = platform::CommandTail(static_cast<int>(arguments.size()), argv.data());
    if (tail != joined) std::abort();
    if (ModeOfCommandTail(tail.c_str()) != ExpectedMode(tail)) std::abort();
    return 0;
}
