// A headless screen and windows whose procedure records every message, with a per-test
// handler that may answer a message instead of the default processing.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/include/platform_testing.h"
#include "platform/testing/driver.h"

namespace user_test {

// Windows of the classes registered here run RecordingProc, which appends each message to Log and
// then lets Answer, or else DefWindowProc, give the result. Tests make windows with Popup and
// Child, and read Log back through Sequence and Of. Log and Answer are globals shared by the whole
// test program, so TearDown empties both.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Seen> Log;
inline std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> Answer;

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Logged before it is handled, so messages sent while handling this one land after it.
    Log.push_back({hwnd, msg, wParam, lParam});
    // An empty optional falls through to the default processing; a result of 0 is still an answer
    // and stops there.
    if (Answer)
        if (std::optional<LRESULT> r = Answer(hwnd, msg, wParam, lParam)) return *r;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr HINSTANCE kInstance = 1;

class UserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::ResetPlatform();
        headless::Install(640, 480);
        Register("Recorder", 0);
        // Without CS_DBLCLKS a window gets no double-click messages, so Recorder and Clicker
        // windows differ in that alone.
        Register("Clicker", CS_DBLCLKS);
    }

    void TearDown() override
    {
        // A handler may capture locals of the test body, which are gone by now.
        Answer = nullptr;
        Log.clear();
    }

    static ATOM Register(const char* name, UINT style, HBRUSH background = 0, HCURSOR cursor = 0,
                         HINSTANCE instance = kInstance, int extraBytes = 0)
    {
        WNDCLASS wc{};
        wc.style = style;
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = instance;
        wc.hbrBackground = background;
        wc.hCursor = cursor;
        wc.cbWndExtra = extraBytes;
        wc.lpszClassName = name;
        return RegisterClass(&wc);
    }

    // A style passed here replaces WS_VISIBLE: with WS_BORDER alone the popup starts hidden.
    static HWND Popup(int x, int y, int w, int h, DWORD style = WS_VISIBLE, HWND owner = 0,
                      const char* cls = "Recorder")
    {
        return CreateWindow(cls, "popup", WS_POPUP | style, x, y, w, h, owner, 0, kInstance, nullptr);
    }

    // The id travels in the menu parameter, as Win32 has it for child windows; x and y count from
    // the parent's client area.
    static HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_VISIBLE,
                      const char* cls = "Recorder")
    {
        return CreateWindow(cls, "child", WS_CHILD | style, x, y, w, h, parent, static_cast<HMENU>(id), kInstance,
                            nullptr);
    }

    // The messages of the given kinds, in the order they came, as (window, message).
    static std::vector<std::pair<HWND, UINT>> Sequence(std::initializer_list<UINT> kinds)
    {
        // The order of kinds has no effect, and repeated messages stay repeated.
        std::vector<std::pair<HWND, UINT>> out;
        for (const Seen& s : Log)
            if (std::find(kinds.begin(), kinds.end(), s.msg) != kinds.end()) out.emplace_back(s.hwnd, s.msg);
        return out;
    }

    static std::vector<Seen> Of(HWND hwnd, UINT msg)
    {
        std::vector<Seen> out;
        for (const Seen& s : Log)
            if (s.hwnd == hwnd && s.msg == msg) out.push_back(s);
        return out;
    }
};

}  // namespace user_test
