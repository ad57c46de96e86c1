// A private directory per test, removed afterwards, and small file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

// Every kernel test gets its own Windows directory.
class KernelTest : public ::testing::Test {
protected:
    KernelTest() { setenv("QUORAVEL_WINDIR", (scratch / "windows").c_str(), 1); }
    std::string WindowsDir() const { return scratch / "windows"; }
    std::string InWindowsDir(const std::string& name) const { return WindowsDir() + "/" + name; }

    ScratchDirectory scratch;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
