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

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_test::StartFreshProgram();
        char pattern[] = "/tmp/quoravel-core-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        windowsDirectory = pattern;
        setenv("QUORAVEL_WINDIR", pattern, 1);
        ProgramInstance = platform::RegisterModule(&QuoravelResources);
        LoadString(ProgramInstance, IDS_APP_NAME, AppName, sizeof AppName);
        LoadSaverStrings();
    }

    void TearDown() override { std::filesystem::remove_all(windowsDirectory); }

    std::string PathOf(const std::string& name) const { return windowsDirectory + "/" + name; }

    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void WriteIni(const std::string& text) const { WriteFile("control.ini", text); }

    std::string windowsDirectory;
};
