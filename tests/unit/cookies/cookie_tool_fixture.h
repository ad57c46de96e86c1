// A scratch directory for cookie files, and the tool's commands run into strings.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"
#include "tools/cookies/commands.h"

struct ToolRun {
    int status;
    std::string out, err;
};

class CookieToolTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return Dir + "/" + name; }

    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        // The unnamed stream dies at the end of this statement, which flushes and closes the file
        // before its path is handed out. Binary mode keeps CR LF and the marker bytes exactly as
        // given.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static ToolRun Run(const std::vector<std::string>& args)
    {
        std::ostringstream out, err;
        const int status = cookies::RunCookieTool(args, {out, err});
        return {status, out.str(), err.str()};
    }

    ScratchDirectory Scratch{"cookies"};
    const std::string Dir = Scratch.path();
};

// A cookie file in the saver's form: a marker line, then the lines, each ending in CR LF.
inline std::string CookieFileOf(const std::vector<std::vector<std::string>>& cookies)
{
    // A cookie with the single line "one" becomes \x01 CR LF o n e CR LF, which is 8 bytes: 3 for
    // the marker line and 5 for the text. Tests that name marker positions count on these sizes.
    std::string file;
    for (const auto& lines : cookies) {
        file += "\x01\r\n";
        for (const std::string& line : lines) file += line + "\r\n";
    }
    return file;
}
