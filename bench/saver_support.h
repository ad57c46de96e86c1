// The saver running for real on a headless screen, so that a benchmark measures the saver
// window as WinMain made it: its first wait for input runs the measurement, then a key
// press ends the saver.
#pragma once

#include <stdlib.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "host/winmain.h"
#include "platform/kernel/module.h"
#include "platform/testing/driver.h"

// A cookie file of one cookie of the given text lines.
inline std::string OneCookieFile(const std::vector<std::string>& lines)
{
    std::string text = "\x01\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Runs "/s" on a width x height screen with the cookie file and the saver's extra INI lines;
// measure() runs once, inside the saver's first wait. False when the saver did not start
// or did not end with exit code 0.
inline bool RunInsideSaver(int width, int height, const std::string& cookieFile, const std::string& settingsLines,
                           const std::function<void()>& measure)
{
    TemporaryDirectory directory;
    if (!directory.ok()) return false;
    std::string windowsDirectory = directory.File("");
    windowsDirectory.pop_back();
    setenv("QUORAVEL_WINDIR", windowsDirectory.c_str(), 1);
    std::ofstream(directory.File("cookies.dat"), std::ios::binary) << cookieFile;
    std::ofstream(directory.File("control.ini"), std::ios::binary)
        << "[ScreenSaver.quoravel]\r\nCFile=" << directory.File("cookies.dat") << "\r\n"
        << settingsLines;

    headless::Install(width, height);
    HINSTANCE instance = platform::RegisterModule(&QuoravelResources);
    bool measured = false, waited = false;
    headless::SetIdleHandler([&] {
        if (waited) return headless::IdleAction::Wait;
        waited = true;
        // A first wait without the saver window is a box about the cookie file: a key answers it.
        if (IsWindow(SaverWindow)) {
            measure();
            measured = true;
        }
        headless::PressKey(VK_RETURN);
        return headless::IdleAction::Continue;
    });
    char tail[] = "/s";
    int exitCode = WinMain(instance, 0, tail, SW_SHOWNORMAL);
    headless::SetIdleHandler(nullptr);
    if (!measured) std::fprintf(stderr, "the saver did not start\n");
    return measured && exitCode == 0;
}
