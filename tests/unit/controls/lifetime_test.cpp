/*
 * Counts the live windows and drawing objects, makes and uses one control of each listed kind,
 * destroys them all and expects both counts to be back where they were. The first counts are taken
 * with the host already up, so it does not show as a difference.
 */
#include "control_fixture.h"
#include "platform/include/platform_testing.h"

namespace controls_test {
namespace {

class LifetimeTest : public ControlTest {};

TEST_F(LifetimeTest, ControlsGiveBackEveryWindowAndDrawingObjectTheyUsed)
{
    size_t windows = platform_testing::LiveWindows();
    size_t objects = platform_testing::LiveGdiObjects();
    LOGFONT lf{};
    lf.lfHeight = -11;
    lstrcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT font = CreateFontIndirect(&lf);
    struct Kind {
        const char* windowClass;
        DWORD style;
    };
    const Kind kinds[] = {
        {"STATIC", SS_LEFT},           {"STATIC", SS_ICON},          {"BUTTON", BS_DEFPUSHBUTTON},
        {"BUTTON", BS_AUTOCHECKBOX},   {"BUTTON", BS_GROUPBOX},      {"EDIT", WS_BORDER | ES_PASSWORD},
        {"SCROLLBAR", SBS_VERT},       {"LISTBOX", WS_BORDER | WS_VSCROLL},
        {"COMBOBOX", CBS_SIMPLE},      {"COMBOBOX", CBS_DROPDOWN},   {"COMBOBOX", CBS_DROPDOWNLIST},
    };
    std::vector<HWND> made;
    int y = 0;
    for (const Kind& kind : kinds) {
        HWND c = Create(kind.windowClass, "Text", kind.style | WS_TABSTOP, 10, y, 120, 60, 1);
        y += 25;
        SendMessage(c, WM_SETFONT, font, TRUE);
        for (int i = 0; i < 10; ++i) {
            SendMessage(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
            SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
        }
        SendMessage(c, STM_SETICON, LoadIcon(0, IDI_HAND), 0);
        Focus(c);
        // No later step closes the last combo box's list, so destroying that combo box has to take
        // the open list with it.
        SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
        made.push_back(c);
    }
    // Painting comes before the destruction so that objects made while drawing are covered too.
    UpdateWindow(host_);
    Run();
    for (HWND c : made) DestroyWindow(c);
    Run();
    EXPECT_EQ(platform_testing::LiveWindows(), windows);
    // WM_SETFONT leaves the font with the caller. It is deleted after the controls that used it
    // and before the objects are counted.
    DeleteObject(font);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), objects);
}

}  // namespace
}  // namespace controls_test
