// A fresh Windows directory per test, the program's module registered and its texts loaded,
// as the program has them after start-up.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>

#include "host/resource_texts.h"
#include "host/winmain.h"
#include "platform/kernel/module.h"
#include "tests/support/fresh_program.h"
#include "tests/support/scratch_directory.h"

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_test::StartFreshProgram();
        setenv("QUORAVEL_WINDIR", windowsDirectory.c_str(), 1);
        ProgramInstance = platform::RegisterModule(&QuoravelResources);
        LoadString(ProgramInstance, IDS_APP_NAME, AppName, sizeof AppName);
        LoadSaverStrings();
    }

    std::string PathOf(const std::string& name) const { return windowsDirectory + "/" + name; }

    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::string path = PathOf(name);
        // The stream closes at the end of the statement, so the file is complete when the path is
        // returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Opening the file truncates it, so a second call replaces the earlier text instead of adding
    // to it.
    void WriteIni(const std::string& text) const { WriteFile("control.ini", text); }

    ScratchDirectory Scratch{"core"};
    const std::string windowsDirectory = Scratch.path();
};
