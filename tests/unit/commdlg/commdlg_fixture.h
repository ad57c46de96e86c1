// Runs a common dialog on the headless screen under a script: each step is played at one
// wait of the dialog's modal loop. Files for the open dialog live in a fresh folder.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/commdlg/common_dialogs.h"
#include "platform/include/platform_testing.h"
#include "platform/testing/driver.h"
#include "tests/support/scratch_directory.h"

namespace commdlg_test {

using namespace platform::commdlg;

class CommonDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::ResetPlatform();
        headless::Install(800, 600);
    }

    void TearDown() override
    {
        headless::SetIdleHandler(nullptr);
    }

    std::string MakeFile(const std::string& relative) const
    {
        const std::string path = Dir + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "x";
        return path;
    }

    std::string MakeFolder(const std::string& relative) const
    {
        const std::string path = Dir + "/" + relative;
        std::filesystem::create_directories(path);
        return path;
    }

    // A plain top-level window to own the dialog.
    static HWND MakeOwner()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "CommDlgTestOwner";
        RegisterClass(&wc);
        HWND owner = CreateWindow(wc.lpszClassName, "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
        EXPECT_NE(owner, 0);
        return owner;
    }

    void Then(std::function<void()> step) { Script.push_back(std::move(step)); }

    // Runs the call while the script plays; every step must have been played.
    template <typename F>
    auto Run(F&& call)
    {
        headless::SetIdleHandler([this] { return PlayNextStep(); });
        auto result = call();
        headless::SetIdleHandler(nullptr);
        EXPECT_TRUE(Script.empty()) << Script.size() << " steps were not played";
        return result;
    }

    // The dialog (or box) that has the input.
    static HWND Active() { return GetActiveWindow(); }
    static HWND Item(int id) { return GetDlgItem(GetActiveWindow(), id); }

    static std::string Text(HWND hwnd)
    {
        char text[512] = {};
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }

    static std::vector<std::string> ListItems(HWND list, bool combo = false)
    {
        std::vector<std::string> items;
        const int count = static_cast<int>(SendMessage(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[512] = {};
            const auto index = static_cast<WPARAM>(i);
            SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }

    // A list's items are as high as its font's cell.
    static int ItemHeight(HWND list)
    {
        TEXTMETRIC metrics{};
        HDC dc = GetDC(list);
        HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        return metrics.tmHeight;
    }

    // Focuses the control, selects all its text and types over it (or deletes it).
    static void TypeInto(int id, const std::string& text)
    {
        HWND control = Item(id);
        SendMessage(GetActiveWindow(), WM_NEXTDLGCTL, control, TRUE);
        char name[16] = {};
        GetClassName(control, name, sizeof name);
        if (lstrcmpi(name, "COMBOBOX") == 0) SendMessage(control, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
        else SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        if (text.empty()) headless::PressKey(VK_DELETE);
        else headless::TypeText(text);
    }

    static void ClickOn(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    ScratchDirectory Scratch{"commdlg"};
    const std::string Dir = Scratch.path();

private:
    headless::IdleAction PlayNextStep()
    {
        if (Script.empty()) {
            ADD_FAILURE() << "the dialog still waits after the last step";
            return headless::IdleAction::Stuck;
        }
        std::function<void()> step = std::move(Script.front());
        Script.pop_front();
        step();
        return headless::IdleAction::Continue;
    }

    std::deque<std::function<void()>> Script;
};

}  // namespace commdlg_test
