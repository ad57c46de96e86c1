// Runs the program through its own entry point on the headless presentation: a fresh
// Windows directory with the test's control.ini and cookie files, and a script of input
// and clock steps that the idle handler plays while the program waits.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/testing/driver.h"
#include "tests/support/fresh_program.h"
#include "tests/support/scratch_directory.h"

namespace program_test {

// One cookie file line ending, as the format has it.
inline const std::string CRLF = "\r\n";

// A cookie file of the given cookies, each a list of text lines.
inline std::string CookieFileText(const std::vector<std::vector<std::string>>& cookies)
{
    std::string text;
    for (const auto& cookie : cookies) {
        text += "\x01" + CRLF;
        for (const auto& line : cookie) text += line + CRLF;
    }
    return text;
}

class ProgramTest : public ::testing::Test {
public:
    static constexpr int ScreenWidth = 640;
    static constexpr int ScreenHeight = 480;

protected:
    void SetUp() override
    {
        StartFreshProgram();
        setenv("QUORAVEL_WINDIR", Dir.c_str(), 1);
        headless::Install(ScreenWidth, ScreenHeight);
        Instance = platform::RegisterModule(&QuoravelResources);
    }

    void TearDown() override
    {
        headless::SetIdleHandler(nullptr);
    }

    std::string PathIn(const std::string& name) const { return Dir + "/" + name; }

    std::string WriteFile(const std::string& name, const std::string& contents) const
    {
        std::ofstream(PathIn(name), std::ios::binary) << contents;
        return PathIn(name);
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(PathIn(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // control.ini with the saver's section holding these lines (and CFile pointing at
    // cookies.dat unless the lines name one), plus any further sections.
    void WriteSettings(const std::string& saverLines, const std::string& otherSections = "")
    {
        std::string section = "[ScreenSaver.quoravel]\r\n";
        if (saverLines.find("CFile=") == std::string::npos) section += "CFile=" + PathIn("cookies.dat") + "\r\n";
        WriteFile("control.ini", section + saverLines + otherSections);
    }

    // The entries of one section of control.ini, in file order, as "key=value".
    std::vector<std::string> SectionEntries(const std::string& section) const
    {
        std::istringstream in(ReadFile("control.ini"));
        std::vector<std::string> entries;
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.front() == '[') {
                inside = line == "[" + section + "]";
                continue;
            }
            if (inside && !line.empty()) entries.push_back(line);
        }
        return entries;
    }

    // The steps the idle handler plays, one at each wait of the program.
    void Then(std::function<void()> step) { Script.push_back({std::move(step), 0}); }
    // Lets n timer periods pass (the saver's ticks).
    void Ticks(int n) { Script.push_back({nullptr, n}); }

    // Calls WinMain with the tail and plays the script; a wait after the script ran out
    // fails the run, since the program should have ended by then.
    int Run(const char* tail, HINSTANCE previous = 0)
    {
        headless::SetIdleHandler([this] { return PlayNextStep(); });
        std::string commandTail = tail;
        int exitCode = WinMain(Instance, previous, commandTail.data(), SW_SHOWNORMAL);
        headless::SetIdleHandler(nullptr);
        EXPECT_TRUE(Script.empty()) << Script.size() << " steps were not played";
        return exitCode;
    }

    ScratchDirectory Scratch;
    const std::string Dir = Scratch.path();
    HINSTANCE Instance = 0;
    int StepsPlayed = 0;

private:
    struct Step {
        std::function<void()> act;
        int ticks;
    };

    headless::IdleAction PlayNextStep()
    {
        if (Script.empty()) {
            ADD_FAILURE() << "the program still waits after the last step";
            return headless::IdleAction::Stuck;
        }
        Step& step = Script.front();
        if (!step.act) {
            if (--step.ticks <= 0) Script.pop_front();
            return headless::IdleAction::Wait;
        }
        std::function<void()> act = std::move(step.act);
        Script.pop_front();
        ++StepsPlayed;
        act();
        return headless::IdleAction::Continue;
    }

    std::deque<Step> Script;
};

// Window helpers for the checks.
inline std::string TextOf(HWND hwnd)
{
    char text[512] = {0};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Whether the window or any window below it shows the text.
inline bool ShowsText(HWND hwnd, const std::string& text)
{
    if (TextOf(hwnd) == text) return true;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ShowsText(child, text)) return true;
    return false;
}

inline POINT CentreOf(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)};
}

inline void ClickOn(HWND hwnd)
{
    POINT centre = CentreOf(hwnd);
    headless::Click(centre.x, centre.y);
}

}  // namespace program_test
