// Both dialogs give back every window and GDI object they made, however they end.
#include <cstring>

#include "platform/include/platform_testing.h"
#include "tests/unit/commdlg/commdlg_fixture.h"

using namespace commdlg_test;

namespace {

class DialogResourcesTest : public CommonDialogTest {};

// Compares the counts of live windows and GDI objects before and after a run that redraws the
// sample, drops the colour list and ends with OK.
TEST_F(DialogResourcesTest, TheFontDialogLeavesNothingBehind)
{
    LOGFONT font{};
    font.lfHeight = -19;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "Arial");
    CHOOSEFONT cf{};
    cf.lStructSize = 46;
    cf.lpLogFont = &font;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    // A first run makes what the layer keeps for good (classes, the stock objects).
    Then([] { headless::PressKey(VK_ESCAPE); });
    Run([&] { return ChooseFont(&cf); });
    // Counted after the first run, so that what is made once and kept does not look like a leak.
    // The counts must then match exactly.
    const size_t windows = platform_testing::LiveWindows(), objects = platform_testing::LiveGdiObjects();
    Then([] { TypeInto(kFontSize, "36"); });
    Then([] { ClickOn(Item(kFontColour)); });
    Then([] { headless::PressKey(VK_DOWN); });
    // The first Enter closes the dropped colour list; the second, in the next step, answers the
    // dialog.
    Then([] { headless::PressKey(VK_RETURN); });
    Then([] { headless::PressKey(VK_RETURN); });
    EXPECT_TRUE(Run([&] { return ChooseFont(&cf); }));
    EXPECT_EQ(platform_testing::LiveWindows(), windows);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), objects);
}

// The counted run includes a refusal, so the message box has to be given back too.
TEST_F(DialogResourcesTest, TheOpenDialogLeavesNothingBehind)
{
    MakeFile("a.txt");
    MakeFolder("sub");
    char file[128] = "a.txt";
    OPENFILENAME ofn{};
    ofn.lStructSize = 72;
    ofn.lpstrFilter = "Text Files (*.TXT)\0*.TXT;*.DAT\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = Dir.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST;
    // The warming-up run is cancelled, which leaves "a.txt" in the buffer for the second.
    Then([] { headless::PressKey(VK_ESCAPE); });
    Run([&] { return GetOpenFileName(&ofn); });
    const size_t windows = platform_testing::LiveWindows(), objects = platform_testing::LiveGdiObjects();
    Then([] {
        TypeInto(kFileNameEdit, "missing.txt");
        headless::PressKey(VK_RETURN);
    });
    // Closes the message box about the missing file; the dialog is still open for the next name.
    Then([] { headless::PressKey(VK_RETURN); });
    Then([] {
        TypeInto(kFileNameEdit, "a.txt");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_TRUE(Run([&] { return GetOpenFileName(&ofn); }));
    EXPECT_EQ(platform_testing::LiveWindows(), windows);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), objects);
}

}  // namespace
