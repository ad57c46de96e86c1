// The program's dialogs as the dialog manager lays them out: the pixel sizes that the
// platform's dialog units give for their 8-point faces, and every text inside its control.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "platform/kernel/module.h"
#include "platform/testing/driver.h"

namespace {

HWND OpenDialog = 0;

BOOL LAYOUTDIALOGPROC(HWND hDlg, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) OpenDialog = hDlg;
    return FALSE;
}

class DialogLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Install(1024, 768);
        instance = platform::RegisterModule(&QuoravelResources);
    }
    void TearDown() override { headless::SetIdleHandler(nullptr); }

    // Runs dialog id until its loop first waits, looks at it there and closes it.
    void LookAt(int id, const std::function<void(HWND)>& look)
    {
        OpenDialog = 0;
        headless::SetIdleHandler([&] {
            look(OpenDialog);
            EndDialog(OpenDialog, 0);
            return headless::IdleAction::Continue;
        });
        ASSERT_EQ(DialogBox(instance, MAKEINTRESOURCE(id), 0, LAYOUTDIALOGPROC), 0) << "dialog " << id;
    }

    HINSTANCE instance = 0;
};

RECT ClientRectOf(HWND hDlg, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    ScreenToClient(hDlg, reinterpret_cast<POINT*>(&r.left));
    ScreenToClient(hDlg, reinterpret_cast<POINT*>(&r.right));
    return r;
}

// The Helv and MS Sans Serif faces at 8 points give dialog units of 6 by 12 pixels per 4 by
// 8 units, the figures that the platform's dialog manager reaches for these templates.
// The test under Wine (tests/e2e/test_wine.py) sets every dialog and control beside the
// platform's own layout of the same templates.
TEST_F(DialogLayout, ClientAreasHaveThePlatformsSizes)
{
    struct Expected {
        int id, width, height;
    };
    const Expected dialogs[] = {
        {2000, 261, 119},   // 174 x 79 units
        {2001, 255, 144},   // 170 x 96
        {2002, 261, 119},   // 174 x 79
        {2003, 284, 297},   // 189 x 198
    };
    for (const Expected& e : dialogs) {
        RECT client{};
        LookAt(e.id, [&](HWND hDlg) { GetClientRect(hDlg, &client); });
        EXPECT_EQ(client.right, e.width) << "dialog " << e.id;
        EXPECT_EQ(client.bottom, e.height) << "dialog " << e.id;
    }
}

TEST_F(DialogLayout, SetupDialogControlsStandWhereThePlatformPutsThem)
{
    struct Expected {
        int id;
        RECT place;   // left, top, width, height
    };
    const Expected controls[] = {
        {IDOK, {9, 267, 60, 24}},
        {1000, {216, 11, 60, 23}},   // Browse
    };
    LookAt(2003, [&](HWND hDlg) {
        for (const Expected& e : controls) {
            const RECT r = ClientRectOf(hDlg, GetDlgItem(hDlg, e.id));
            EXPECT_NEAR(r.left, e.place.left, 2) << "control " << e.id;
            EXPECT_NEAR(r.top, e.place.top, 2) << "control " << e.id;
            EXPECT_NEAR(r.right - r.left, e.place.right, 2) << "control " << e.id;
            EXPECT_NEAR(r.bottom - r.top, e.place.bottom, 2) << "control " << e.id;
        }
    });
}

bool IsOfClass(HWND control, const char* name)
{
    char className[16] = {0};
    GetClassName(control, className, sizeof className);
    return lstrcmpi(className, name) == 0;
}

// The room a control leaves its text: a push button's face inside its outline, a check
// box's beside its square, a group box's title between its corners.
int TextRoom(HWND control, LONG width)
{
    if (!IsOfClass(control, "BUTTON")) return width;
    switch (GetWindowLong(control, GWL_STYLE) & 0x0F) {
    case BS_AUTOCHECKBOX:
    case BS_CHECKBOX: return width - 17;
    case BS_GROUPBOX: return width - 16;
    default: return width - 6;
    }
}

TEST_F(DialogLayout, EveryTextFitsItsControl)
{
    for (int id : {2000, 2001, 2002, 2003}) {
        LookAt(id, [&](HWND hDlg) {
            HDC dc = CreateCompatibleDC(0);
            HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(hDlg, WM_GETFONT, 0, 0)));
            for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char text[256] = {0};
                GetWindowText(c, text, sizeof text);
                if (!text[0] || IsOfClass(c, "EDIT")) continue;
                RECT place;
                GetClientRect(c, &place);
                const int room = TextRoom(c, place.right);
                const bool wraps = IsOfClass(c, "STATIC");
                RECT need{0, 0, static_cast<int16_t>(room), 0};
                DrawText(dc, text, -1, &need, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
                EXPECT_LE(need.right, room) << "dialog " << id << ": \"" << text << "\" is too wide";
                if (wraps) {
                    EXPECT_LE(need.bottom, place.bottom) << "dialog " << id << ": \"" << text << "\" is too tall";
                }
            }
            SelectObject(dc, old);
            DeleteDC(dc);
        });
    }
}

}  // namespace
