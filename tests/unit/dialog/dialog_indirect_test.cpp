// A dialog from a template the caller builds in memory, and the system font's base units
// that a template without a font of its own is laid out in.
#include "tests/unit/dialog/dialog_fixture.h"

#include <string>
#include <vector>

#include "platform/include/platform_testing.h"

namespace dialog_test {
namespace {

// Builds a dialog template in memory, runs it modally and compares what appeared with what the
// template asked for. RunBuilt installs an idle handler and starts the dialog; when the dialog
// waits for input, the handler copies its controls, caption and base units into the fixture and
// presses Enter. The tests check those copies after the call has returned. Shown must be empty
// before a run, because the handler takes a filled one as a sign that it has been there already.
enum : int16_t { kLabelId = 30, kEditId = 31, kAnswerId = 32 };

struct Made {
    int id;
    std::string windowClass, text;
    RECT rect;   // in the dialog's client area
};

// Walks the children in Z order from the top. The tests match them to the template by index, so
// this order has to be that of the items.
std::vector<Made> Children(HWND hDlg)
{
    std::vector<Made> made;
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[16] = {0};
        GetClassName(c, name, sizeof name);
        RECT r;
        GetWindowRect(c, &r);
        // A RECT is two adjacent points, so each corner is converted in place.
        ScreenToClient(hDlg, reinterpret_cast<POINT*>(&r.left));
        ScreenToClient(hDlg, reinterpret_cast<POINT*>(&r.right));
        made.push_back({GetDlgCtrlID(c), name, TextOf(c), r});
    }
    return made;
}

class DialogIndirectTest : public DialogTest {
protected:
    // A template that lives only as long as the call: texts and items made at run time.
    int RunBuilt(const std::string& label, DWORD style, LPARAM param)
    {
        // The template holds a pointer to these items, so they must outlive the dialog; the modal
        // call below returns after it has ended.
        const std::vector<DLGITEMTEMPLATE> items = {
            {kLabelId, "STATIC", label.c_str(), kChild | SS_LEFT, 0, 4, 8, 40, 8},
            {kEditId, "EDIT", "typed", kChild | WS_BORDER | WS_TABSTOP, 0, 48, 8, 60, 16},
            {kAnswerId, "BUTTON", "Answer", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 8, 24, 40, 16},
        };
        DLGTEMPLATE box{};
        box.caption = "Built";
        box.style = style;
        box.cx = 120;
        box.cy = 48;
        box.fontFace = (style & DS_SETFONT) ? "MS Sans Serif" : nullptr;
        box.fontPointSize = 8;
        box.items = items.data();
        box.itemCount = items.size();
        headless::SetIdleHandler([&] {
            // A second idle with Shown filled means Enter did not end the dialog, so the run
            // reports Stuck instead of waiting on.
            if (CurrentDialog && !Shown.empty()) return headless::IdleAction::Stuck;
            Shown = Children(CurrentDialog);
            Caption = TextOf(CurrentDialog);
            // Four by eight dialog units are one base width by one base height, so after mapping,
            // right and bottom hold the base units in pixels.
            Units = {0, 0, 4, 8};
            MapDialogRect(CurrentDialog, &Units);
            headless::PressKey(VK_RETURN);
            return headless::IdleAction::Continue;
        });
        const int result = DialogBoxIndirectParam(Module, &box, 0, TESTDIALOGPROC, param);
        headless::SetIdleHandler(nullptr);
        return result;
    }

    std::vector<Made> Shown;
    std::string Caption;
    RECT Units{};
};

TEST_F(DialogIndirectTest, MakesTheControlsPassesTheParameterAndReturnsWhatEndDialogGave)
{
    Seen.endOnCommand = true;
    EXPECT_EQ(RunBuilt("&Label", kDialogStyle, 0x2468ACE), kAnswerId) << "Enter is the default button's command";
    EXPECT_EQ(Seen.initParam, 0x2468ACE);
    EXPECT_EQ(Caption, "Built");
    ASSERT_EQ(Shown.size(), 3u);
    // The template's numbers are multiples of 4 and 8, so the edges need no rounding: the edit
    // field runs from 48 to 108 across, which is 12 to 27 base widths, and from 8 to 24 down,
    // which is 1 to 3 base heights.
    const int bx = Units.right, by = Units.bottom;
    const Made expected[] = {
        {kLabelId, "STATIC", "&Label", {int16_t(bx), int16_t(by), int16_t(11 * bx), int16_t(2 * by)}},
        {kEditId, "EDIT", "typed", {int16_t(12 * bx), int16_t(by), int16_t(27 * bx), int16_t(3 * by)}},
        {kAnswerId, "BUTTON", "Answer", {int16_t(2 * bx), int16_t(3 * by), int16_t(12 * bx), int16_t(5 * by)}},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Shown[i].id, expected[i].id);
        EXPECT_EQ(Shown[i].windowClass, expected[i].windowClass);
        EXPECT_EQ(Shown[i].text, expected[i].text);
        EXPECT_EQ(Shown[i].rect.left, expected[i].rect.left) << expected[i].text;
        EXPECT_EQ(Shown[i].rect.top, expected[i].rect.top) << expected[i].text;
        EXPECT_EQ(Shown[i].rect.right, expected[i].rect.right) << expected[i].text;
        EXPECT_EQ(Shown[i].rect.bottom, expected[i].rect.bottom) << expected[i].text;
    }
    EXPECT_FALSE(IsWindow(CurrentDialog));
}

// The system font's units are 8 by 16 or near it; the template font's are smaller, so a
// dialog measured in the wrong font is caught.
TEST_F(DialogIndirectTest, ATemplateWithoutAFontIsLaidOutInTheDialogBaseUnits)
{
    const DWORD base = GetDialogBaseUnits();
    Seen.endOnCommand = true;
    RunBuilt("Plain", kDialogStyle & ~DS_SETFONT, 0);
    EXPECT_EQ(Units.right, LOWORD(base));
    EXPECT_EQ(Units.bottom, HIWORD(base));
    ASSERT_EQ(Shown.size(), 3u);
    EXPECT_EQ(Shown[2].rect.left, 2 * LOWORD(base)) << "8 horizontal units are two base widths";
    EXPECT_EQ(Shown[2].rect.top, 3 * HIWORD(base)) << "24 vertical units are three base heights";

    // Left filled, Shown would make the next run's first idle report Stuck before anything was
    // measured.
    Shown.clear();
    RunBuilt("Fonted", kDialogStyle, 0);
    EXPECT_LT(Units.right, LOWORD(base));
    EXPECT_LT(Units.bottom, HIWORD(base));
    EXPECT_EQ(GetDialogBaseUnits(), base) << "a dialog's own font leaves the system's units alone";
}

TEST_F(DialogIndirectTest, NoTemplateMakesNoDialog)
{
    const size_t windows = platform_testing::LiveWindows();
    EXPECT_EQ(DialogBoxIndirectParam(Module, nullptr, 0, TESTDIALOGPROC, 1), -1);
    EXPECT_EQ(DialogBoxIndirect(Module, nullptr, 0, TESTDIALOGPROC), -1);
    EXPECT_EQ(platform_testing::LiveWindows(), windows);
    EXPECT_EQ(CurrentDialog, 0);
}

}  // namespace
}  // namespace dialog_test
