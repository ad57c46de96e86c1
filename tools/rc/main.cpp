// quoravel-rc SCRIPT -o OUTPUT.cpp --symbol NAME --module NAME [-I DIR]...
// Compiles a resource script into C++ tables. A mistake in the script prints
// "file:line: error: ..." and fails the build without leaving an output behind.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "script.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: quoravel-rc SCRIPT -o OUTPUT --symbol NAME --module NAME [-I DIR]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string script, output, symbol, moduleName;
    std::vector<std::filesystem::path> includeDirs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "-o" && hasValue) output = argv[++i];
        else if (arg == "--symbol" && hasValue) symbol = argv[++i];
        else if (arg == "--module" && hasValue) moduleName = argv[++i];
        else if (arg == "-I" && hasValue) includeDirs.emplace_back(argv[++i]);
        else if (arg.size() > 2 && arg.compare(0, 2, "-I") == 0) includeDirs.emplace_back(arg.substr(2));
        else if (arg[0] != '-' && script.empty()) script = arg;
        else return Usage();
    }
    if (script.empty() || output.empty() || symbol.empty() || moduleName.empty()) return Usage();

    std::string tables;
    try {
        tables = rc::EmitTables(rc::ParseScript(script, includeDirs), symbol, moduleName);
    } catch (const rc::ScriptError& e) {
        std::string message = e.what();
        // "file:line: message" becomes "file:line: error: message", the form editors jump to.
        size_t colon = message.find(": ");
        if (colon != std::string::npos) message.insert(colon + 2, "error: ");
        std::fprintf(stderr, "%s\n", message.c_str());
        std::filesystem::remove(output);
        return 1;
    }

    // Written aside and renamed, so that an interrupted build never sees half a file.
    std::filesystem::path temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << tables;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: error: cannot write the output\n", output.c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::fprintf(stderr, "%s: error: %s\n", output.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
