// A private directory per test, removed afterwards, and small file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

// Gives a test a directory of its own and helpers that move whole files as raw bytes. KernelTest
// owns the directory and points QUORAVEL_WINDIR at "windows" inside it, so that has to happen
// before the tested code asks for the Windows directory. Only the name is set here; the directory
// itself is not created.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        // mkdtemp overwrites the six X's in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quoravel-kernel-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~ScratchDirectory()
    {
        // The error_code overload reports a failed removal here instead of throwing from a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same directory a second time.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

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
