// Help files written into a scratch directory, which is also the Windows directory, and
// the headless screen that their windows open on.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/help/help_window.h"
#include "platform/include/platform_testing.h"
#include "platform/testing/driver.h"
#include "tests/support/scratch_directory.h"

namespace help_test {

// Gives help tests a short two-topic text, a long scrolling one, and a fixture to open them with.
// SetUp resets the platform, points the Windows directory at the scratch directory, and installs
// the screen; a test then writes a file and inspects the resulting window through its topic title
// or caption.
inline const char kSampleHelp[] =
    "QUORAVEL HELP 1\n"
    "Sample Help\n"
    "@topic 100 Contents of the sample\n"
    "The first topic.\n"
    "@topic 200 Second topic\n"
    "Short text.\n";

// A topic far longer than the window, so that it scrolls.
inline std::string LongHelp()
{
    std::string text = "QUORAVEL HELP 1\nLong Help\n@topic 1 Long topic\n";
    for (int i = 0; i < 80; ++i) text += "Paragraph " + std::to_string(i) + " of the long topic.\n\n";
    return text;
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::ResetPlatform();
        setenv("QUORAVEL_WINDIR", Dir.c_str(), 1);
        headless::Install(640, 480);
    }

    void TearDown() override
    {
        // A handler may capture a test's locals, so it must not stay installed after the test.
        headless::SetIdleHandler(nullptr);
    }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static HWND HelpWindow() { return FindWindow(platform::help::kHelpWindowClass, nullptr); }

    static std::string ShownTitle(HWND hwnd)
    {
        const platform::help::HelpTopic* topic = platform::help::ShownHelpTopic(hwnd);
        return topic ? topic->title : "";
    }

    static std::string Caption(HWND hwnd)
    {
        char text[128] = {0};
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }

    // Declared before Dir because members are initialised in declaration order and Dir reads its
    // path.
    ScratchDirectory Scratch{"help"};
    const std::string Dir = Scratch.path();
};

}  // namespace help_test
