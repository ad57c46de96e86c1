// Runs dialogs of a test module on the headless presentation: a script of steps that the
// idle handler plays, one at each wait of the modal loop, and a record of what the
// dialog procedure saw.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/include/platform_testing.h"
#include "platform/kernel/module.h"
#include "platform/testing/driver.h"

namespace dialog_test {

// Control ids of the test dialogs.
enum : int16_t {
    NameLabel = 10,
    NameEdit = 11,
    CheckBox = 12,
    DisabledButton = 13,
    NoTabButton = 14,
    HelpButton = 15,
    Hidden = 16,
    CountEdit = 17,
};

// Template ids.
enum : uint16_t {
    FormDialog = 100,    // labels, an edit box, a check box, buttons with and without tab stops
    PlainDialog = 101,   // two push buttons, neither the default
};

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

inline const resources::DialogItemResource FormItems[] = {
    {NameLabel, "STATIC", "&Name:", kChild | SS_LEFT, 0, 4, 6, 30, 8},
    {NameEdit, "EDIT", "", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 36, 4, 80, 12},
    {CheckBox, "BUTTON", "&Check", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 22, 60, 10},
    {DisabledButton, "BUTTON", "&Disabled", kChild | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, 4, 36, 40, 14},
    {NoTabButton, "BUTTON", "No &tab", kChild | BS_PUSHBUTTON, 0, 48, 36, 40, 14},
    {Hidden, "BUTTON", "Hidde&n", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 92, 36, 40, 14},
    {IDOK, "BUTTON", "OK", kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 4, 56, 40, 14},
    {IDCANCEL, "BUTTON", "Cancel", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 48, 56, 40, 14},
    {HelpButton, "BUTTON", "&Help", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 92, 56, 40, 14},
    {CountEdit, "EDIT", "", kChild | WS_BORDER | WS_TABSTOP | WS_GROUP, 0, 4, 76, 40, 12},
};

inline const resources::DialogItemResource PlainItems[] = {
    {HelpButton, "BUTTON", "&Help", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 4, 4, 40, 14},
    {NoTabButton, "BUTTON", "Other", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 48, 4, 40, 14},
    {NameEdit, "EDIT", "", kChild | WS_BORDER | WS_TABSTOP, 0, 4, 24, 80, 12},
};

inline const resources::DialogResource TestDialogs[] = {
    {FormDialog, "Form", kDialogStyle, 10, 10, 140, 96, "MS Sans Serif", 8, FormItems, std::size(FormItems)},
    {PlainDialog, "Plain", kDialogStyle, 10, 10, 100, 44, "MS Sans Serif", 8, PlainItems, std::size(PlainItems)},
};

inline const resources::ModuleResources TestModule = {"DLGTEST", nullptr, 0, TestDialogs, std::size(TestDialogs),
                                                       nullptr, 0};

// What the dialog procedure saw, and how it answers WM_INITDIALOG.
struct Record {
    std::vector<WORD> commands;      // WM_COMMAND ids in order
    std::vector<WPARAM> sysCommands; // WM_SYSCOMMAND commands in order
    LPARAM initParam = 0;
    HWND initFocusCandidate = 0;
    BOOL initResult = TRUE;
    int focusOnInit = 0;             // a control the procedure focuses in WM_INITDIALOG, 0 for none
    int disableOnInit = 0;           // a control the procedure disables in WM_INITDIALOG
    int endOnInit = 0;               // nonzero: EndDialog with it in WM_INITDIALOG
    bool endOnCommand = false;       // EndDialog with the id of every WM_COMMAND
};

inline Record Seen;
inline HWND CurrentDialog = 0;

inline BOOL TESTDIALOGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        CurrentDialog = hDlg;
        Seen.initParam = lParam;
        Seen.initFocusCandidate = static_cast<HWND>(wParam);
        if (Seen.disableOnInit) EnableWindow(GetDlgItem(hDlg, Seen.disableOnInit), FALSE);
        if (Seen.focusOnInit) SetFocus(GetDlgItem(hDlg, Seen.focusOnInit));
        if (Seen.endOnInit) EndDialog(hDlg, Seen.endOnInit);
        return Seen.initResult;
    case WM_SYSCOMMAND:
        Seen.sysCommands.push_back(wParam);
        return FALSE;
    case WM_COMMAND:
        // Notifications of the edit boxes are not commands of the dialog.
        if (HIWORD(lParam) != BN_CLICKED) return FALSE;
        Seen.commands.push_back(wParam);
        if (Seen.endOnCommand) EndDialog(hDlg, wParam);
        return TRUE;
    default:
        return FALSE;
    }
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::ResetPlatform();
        headless::Install(640, 480);
        Module = platform::RegisterModule(&TestModule);
        Seen = Record{};
        CurrentDialog = 0;
    }

    void TearDown() override { headless::SetIdleHandler(nullptr); }

    // A step played at one wait of the program.
    void Then(std::function<void()> step) { Script.push_back({std::move(step), 0}); }
    // Lets the virtual clock run to the next timer, n times.
    void ThenWait(int n)
    {
        for (int i = 0; i < n; ++i) Script.push_back({nullptr, 1});
    }
    // Ends the dialog from the script with this result, once the earlier steps have run.
    void ThenEnd(int result = 0) { Then([result] { EndDialog(CurrentDialog, result); }); }

    int Run(uint16_t templateId, HWND owner = 0, LPARAM param = 0)
    {
        headless::SetIdleHandler([this] { return PlayNextStep(); });
        const int result = DialogBoxParam(Module, MAKEINTRESOURCE(templateId), owner, TESTDIALOGPROC, param);
        headless::SetIdleHandler(nullptr);
        EXPECT_TRUE(Script.empty()) << Script.size() << " steps were not played";
        return result;
    }

    // Runs something modal (a message box) under the same script.
    template <typename F>
    auto RunModal(F&& f)
    {
        headless::SetIdleHandler([this] { return PlayNextStep(); });
        auto result = f();
        headless::SetIdleHandler(nullptr);
        EXPECT_TRUE(Script.empty()) << Script.size() << " steps were not played";
        return result;
    }

    HWND Item(int id) const { return GetDlgItem(CurrentDialog, id); }
    int FocusId() const { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }

    HINSTANCE Module = 0;

private:
    headless::IdleAction PlayNextStep()
    {
        if (Script.empty()) {
            ADD_FAILURE() << "the dialog still waits after the last step";
            return headless::IdleAction::Stuck;
        }
        Step step = std::move(Script.front());
        Script.pop_front();
        if (!step.act) return headless::IdleAction::Wait;
        step.act();
        return headless::IdleAction::Continue;
    }

    struct Step {
        std::function<void()> act;
        int waits;
    };
    std::deque<Step> Script;
};

inline POINT CentreOf(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)};
}

inline std::string TextOf(HWND hwnd)
{
    char text[256] = {0};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

}  // namespace dialog_test
