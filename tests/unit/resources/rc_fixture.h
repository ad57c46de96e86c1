// Writes small resource scripts (and the headers and icons they name) into a directory of
// the test's own, and compiles them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tools/rc/script.h"

class ScriptTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    rc::Script Compile(const std::string& script)
    {
        return rc::ParseScript(Write("test.rc", script),
                               {dir / "include", std::filesystem::path(QUORAVEL_SOURCE_DIR) / "platform/include"});
    }

    // The message of the error the script raises; empty when it compiles.
    std::string ErrorOf(const std::string& script)
    {
        try {
            Compile(script);
        } catch (const rc::ScriptError& e) {
            return e.what();
        }
        return "";
    }

    ScratchDirectory Scratch{"rc"};
    const std::filesystem::path dir = Scratch.path();
};
