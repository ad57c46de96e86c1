// The setup dialog: what it shows at start, what OK writes and in which order, what Cancel
// leaves alone, the cookie count, the scroll bar, the check box and Browse.
#include "tests/support/program_run.h"

#include "host/resource_texts.h"
#include "host/winmain.h"
#include "setup/setup_dialog.h"
#include "platform/commdlg/common_dialogs.h"
#include "setup/saver_settings.h"
#include "platform/user/window.h"

using namespace program_test;

namespace {

// Runs the setup dialog against real cookie and settings files and checks its controls, the
// SaverSettings in memory and the written profile. Most tests write settings, queue steps with
// Then, start the program with Run and read the profile afterwards; the counting test runs the
// dialog itself to watch its painting. A thread through them is when a change takes effect: a
// cookie count is stored at once, a browsed file goes into memory at once, and the other choices
// reach the file at OK. Steps share state through locals captured by reference, which live until
// Run returns.
std::string ItemText(HWND dlg, int id)
{
    char text[256] = {0};
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// The two files hold three cookies and one, so a count tells which file was read.
class SetupDialog : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        CookiePath = WriteFile("cookies.dat", CookieFileText({{"One"}, {"Two", "lines"}, {"Three"}}));
        OtherPath = WriteFile("other.dat", CookieFileText({{"Only one"}}));
    }

    // The setup dialog is the active window while the program waits.
    static HWND Dialog()
    {
        HWND dlg = GetActiveWindow();
        // Catches a step that runs while a message box or a child dialog is still in front.
        EXPECT_EQ(TextOf(dlg), "Parlavine Screen Saver");
        return dlg;
    }

    std::string CookiePath, OtherPath;
};

// The whole list is compared, so a missing, extra or misplaced key fails. Apart from the count and
// the file name, the values are the ones the program uses when the profile gives none.
TEST_F(SetupDialog, OkWritesEveryKeyInOrder)
{
    WriteSettings("CookieCount=3\r\n");
    Then([] {
        HWND dlg = Dialog();
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_COOKIE_FILE));
        // The focus is in an edit field, so Enter goes to the default button, OK.
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(SectionEntries("ScreenSaver.quoravel"),
              (std::vector<std::string>{"CFile=" + CookiePath, "CookieCount=3", "Elapse=1", "Speed=4",
                                        "PWProtected=0", "Attr=-19 0 0 0 700 0 0 0 0 3 2 1 34 0 0 255",
                                        "Font=Arial", "Version=01.50"}));
}

TEST_F(SetupDialog, ShowsTheStoredSettings)
{
    // None of these values is a default, so a control that ignored the profile would show.
    WriteSettings("CookieCount=3\r\nElapse=7\r\nSpeed=12\r\nPWProtected=1\r\n");
    Then([] {
        HWND dlg = Dialog();
        EXPECT_EQ(ItemText(dlg, IDC_COUNT_TEXT), "There are 3 cookies.");
        EXPECT_EQ(GetScrollPos(GetDlgItem(dlg, IDC_ELAPSE_BAR), SB_CTL), 7);
        int lowest = 0, highest = 0;
        GetScrollRange(GetDlgItem(dlg, IDC_ELAPSE_BAR), SB_CTL, &lowest, &highest);
        EXPECT_EQ(lowest, 1);
        EXPECT_EQ(highest, 50);
        EXPECT_EQ(ItemText(dlg, IDC_SPEED), "12");
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PROTECTED), 1u);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_SET_PASSWORD)));
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
}

// Run gives 1 after Cancel as after OK, so the outcome has to be read from the file and from
// SaverSettings.
TEST_F(SetupDialog, CancelWritesNothing)
{
    WriteSettings("CookieCount=3\r\n");
    // The whole file is kept as text, so a changed order or an added line would be noticed as
    // well.
    const std::string before = ReadFile("control.ini");
    Then([this] {
        HWND dlg = Dialog();
        SetDlgItemText(dlg, IDC_COOKIE_FILE, OtherPath.c_str());
        SetDlgItemText(dlg, IDC_SPEED, "9");
        ClickOn(GetDlgItem(dlg, IDC_PROTECTED));
    });
    // A step of its own, so that the program has dealt with the click on the check box before Esc
    // ends the dialog.
    Then([] { headless::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(ReadFile("control.ini"), before);
    EXPECT_STREQ(SaverSettings.CookieFile, CookiePath.c_str());
}

struct CountCase {
    const char* stored;
    const char* shown;
    const char* kept;
};

class CountAtStart : public SetupDialog, public ::testing::WithParamInterface<CountCase> {};

// A stored 0 is treated like a missing count and the file's three cookies are counted. A stored 1
// is believed although the file holds three, which shows that no count took place.
TEST_P(CountAtStart, CountsOnlyWithoutAStoredCount)
{
    WriteSettings(GetParam().stored);
    Then([this] {
        EXPECT_EQ(ItemText(Dialog(), IDC_COUNT_TEXT), GetParam().shown);
        // Stored at once, before OK or Cancel.
        auto entries = SectionEntries("ScreenSaver.quoravel");
        EXPECT_NE(std::find(entries.begin(), entries.end(), std::string(GetParam().kept)), entries.end());
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, CountAtStart,
                         ::testing::Values(CountCase{"", "There are 3 cookies.", "CookieCount=3"},
                                           CountCase{"CookieCount=0\r\n", "There are 3 cookies.", "CookieCount=3"},
                                           CountCase{"CookieCount=1\r\n", "There are 1 cookies.", "CookieCount=1"}));

// Three numbers tell the sources apart: 7 is the stored count, 3 the current file's and 1 that of
// the file typed into the box.
TEST_F(SetupDialog, CountNowCountsTheCurrentFileAndStoresItAtOnce)
{
    WriteSettings("CookieCount=7\r\n");
    Then([this] {
        HWND dlg = Dialog();
        EXPECT_EQ(ItemText(dlg, IDC_COUNT_TEXT), "There are 7 cookies.");
        // A name typed into the box is not taken until OK.
        SetDlgItemText(dlg, IDC_COOKIE_FILE, OtherPath.c_str());
        ClickOn(GetDlgItem(dlg, IDC_COUNT_NOW));
    });
    Then([this] {
        EXPECT_EQ(ItemText(Dialog(), IDC_COUNT_TEXT), "There are 3 cookies.");
        auto entries = SectionEntries("ScreenSaver.quoravel");
        EXPECT_NE(std::find(entries.begin(), entries.end(), "CookieCount=3"), entries.end());
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
    // Read again after Cancel, which does not take the stored count back.
    auto entries = SectionEntries("ScreenSaver.quoravel");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "CookieCount=3"), entries.end());
}

// Watches the count text of a setup dialog: the text of each of its paints, and at the
// moment the count's result arrives, the control's pixels as painted and as on the screen.
struct CountTextWatch {
    // The control's own procedure. The watching one hands it each message, so the control behaves
    // as usual.
    WNDPROC controlProc = nullptr;
    std::vector<std::string> paints;
    // Overwritten at each result, so after the dialog they describe the last count, the one from
    // Count Now.
    std::vector<COLORREF> painted, onScreen;
};
// Global because a window procedure has no parameter for a test's own data. It is cleared before
// the dialog opens.
CountTextWatch Watch;

// Reads row by row from the top left, the same order as ScreenPixels, so the two vectors can be
// compared directly.
std::vector<COLORREF> PaintedPixels(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom; y++)
        for (int x = 0; x < r.right; x++) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(control, dc);
    return pixels;
}

// Takes the window's rectangle in screen coordinates. It matches PaintedPixels in size as long as
// the control has no border, where client area and window coincide.
std::vector<COLORREF> ScreenPixels(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) {
            // The screen's value has red in the high byte and a COLORREF has it in the low one:
            // 0x102030 becomes RGB(0x10, 0x20, 0x30), which is 0x302010.
            const uint32_t rgb = headless::ScreenPixel(x, y);
            pixels.push_back(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    return pixels;
}

LRESULT WATCHEDCOUNTTEXTPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The pixels are taken before the message is passed on. At this moment the control still holds
    // "Counting...", and afterwards the result would have replaced it.
    if (msg == WM_SETTEXT && std::string(reinterpret_cast<LPCSTR>(lParam)).rfind("There are", 0) == 0) {
        Watch.painted = PaintedPixels(hwnd);
        Watch.onScreen = ScreenPixels(hwnd);
    }
    const LRESULT result = CallWindowProc(Watch.controlProc, hwnd, msg, wParam, lParam);
    // Recorded once the control has handled the paint, with the text it holds then.
    if (msg == WM_PAINT) Watch.paints.push_back(TextOf(hwnd));
    return result;
}

BOOL WATCHINGSETUPDIALOG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The control's procedure is replaced before the dialog procedure sees WM_INITDIALOG, because
    // the count at start happens during that message and its paints would otherwise be missed.
    if (msg == WM_INITDIALOG) {
        // SetWindowLong carries a LONG, so the procedures go in and come out as tokens, not as
        // plain pointers.
        const LONG token = SetWindowLong(GetDlgItem(hDlg, IDC_COUNT_TEXT), GWL_WNDPROC,
                                         platform::ProcToken(WATCHEDCOUNTTEXTPROC));
        Watch.controlProc = platform::ProcFromToken(token);
    }
    return SCREENSAVERCONFIGUREDIALOG(hDlg, msg, wParam, lParam);
}

// Counting a large file holds the dialog's loop, so "Counting..." has to be painted and on
// the screen before the count starts, both at start (no stored count) and for Count Now.
TEST_F(SetupDialog, CountingIsOnTheScreenWhileALargeFileIsCounted)
{
    std::string big;
    // Each round adds one cookie of 24 bytes, about 4.8 million bytes in all.
    for (int i = 0; i < 200000; i++) big += "\x01\r\nA cookie among many\r\n";
    WriteFile("cookies.dat", big);
    // Without a stored count the dialog has to count while it opens.
    WriteSettings("");
    // As WinMain leaves things before it runs the dialog.
    ProgramInstance = Instance;
    LoadString(Instance, IDS_APP_NAME, AppName, sizeof AppName);
    int step = 0;
    std::vector<std::string> paintsAtStart;
    // Takes the place of Then and Run, since the dialog is started here with a procedure of the
    // test's own. The first idle moment comes after the count at start, the second after Count
    // Now.
    headless::SetIdleHandler([&] {
        HWND dlg = GetActiveWindow();
        if (step++ == 0) {
            EXPECT_EQ(ItemText(dlg, IDC_COUNT_TEXT), "There are 200000 cookies.");
            // A copy, since Watch.paints goes on growing. Its length marks where the paints of
            // Count Now begin.
            paintsAtStart = Watch.paints;
            ClickOn(GetDlgItem(dlg, IDC_COUNT_NOW));
        } else {
            headless::PressKey(VK_ESCAPE);
        }
        return headless::IdleAction::Continue;
    });
    Watch = {};
    DialogBox(Instance, MAKEINTRESOURCE(DLG_SETUP), 0, WATCHINGSETUPDIALOG);
    ASSERT_FALSE(paintsAtStart.empty());
    EXPECT_EQ(paintsAtStart.front(), "Counting...") << "the first paint at start";
    // The search begins behind the paints from the start, so the "Counting..." of the first count
    // cannot stand in for the second.
    const auto countNow = std::find(Watch.paints.begin() + paintsAtStart.size(), Watch.paints.end(), "Counting...");
    EXPECT_NE(countNow, Watch.paints.end()) << "Count Now painted \"Counting...\"";
    EXPECT_EQ(Watch.painted, Watch.onScreen) << "the screen shows what the control painted";
    ASSERT_FALSE(Watch.painted.empty());
    // If each pixel had the first one's colour, the control would be blank, and a blank control
    // could also match a blank screen.
    EXPECT_NE(std::count(Watch.painted.begin(), Watch.painted.end(), Watch.painted.front()),
              (long)Watch.painted.size())
        << "the painted control holds text";
}

class ChangedFileName : public SetupDialog, public ::testing::WithParamInterface<const char*> {};

// The stored count belongs to the old file, so OK drops the entry and does not leave a wrong
// number; the next start then counts anew. The new file is created first because OK refuses one
// that does not exist.
TEST_P(ChangedFileName, RemovesTheStoredCountAtOk)
{
    WriteSettings("CookieCount=3\r\n");
    const std::string changed = WriteFile(GetParam(), CookieFileText({{"Only one"}}));
    Then([&] {
        SetDlgItemText(Dialog(), IDC_COOKIE_FILE, changed.c_str());
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(""), 1);
    auto entries = SectionEntries("ScreenSaver.quoravel");
    EXPECT_EQ(entries.front(), "CFile=" + changed);
    for (const auto& entry : entries) EXPECT_NE(entry.rfind("CookieCount=", 0), 0u) << entry;
}

// A change of letter case is a change too.
INSTANTIATE_TEST_SUITE_P(Names, ChangedFileName, ::testing::Values("other.dat", "Cookies.dat"));

// Reading a profile value normally drops blanks at its end, so the name has to be written in a
// form that keeps them.
TEST_F(SetupDialog, ACookieFileNameEndingInABlankIsReadBackWhole)
{
    WriteSettings("CookieCount=3\r\n");
    const std::string name = WriteFile("cookies.dat ", CookieFileText({{"Only one"}}));
    Then([&] {
        SetDlgItemText(Dialog(), IDC_COOKIE_FILE, name.c_str());
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(""), 1);
    // Emptied first, or the comparison would pass on the name still in memory from the run.
    SaverSettings = {};
    LoadSaverSettings();
    EXPECT_EQ(std::string(SaverSettings.CookieFile), name);
}

// The missing name is already in SaverSettings while the message has been shown, but the profile
// is untouched. The dialog stays open for another choice, and Cancel here leaves the file as it
// was.
TEST_F(SetupDialog, OkWithAMissingFileSaysSoAndKeepsTheDialog)
{
    WriteSettings("CookieCount=3\r\n");
    const std::string before = ReadFile("control.ini");
    const std::string missing = PathIn("gone.dat");
    // Filled in by the first step and compared by the later ones, to show that the same dialog is
    // back and not a new one.
    HWND dlg = 0;
    Then([&] {
        dlg = Dialog();
        SetDlgItemText(dlg, IDC_COOKIE_FILE, missing.c_str());
        headless::PressKey(VK_RETURN);
    });
    Then([&] {
        HWND box = GetActiveWindow();
        EXPECT_EQ(TextOf(box), "Saver Error");
        EXPECT_TRUE(ShowsText(box, "The cookie file you have selected does not exist.  Please select a valid file "
                                   "or choose Cancel to use your original settings."));
        headless::PressKey(VK_RETURN);
    });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_STREQ(SaverSettings.CookieFile, missing.c_str());
        EXPECT_EQ(ReadFile("control.ini"), before);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(ReadFile("control.ini"), before);
}

// Clicks the box three times, on, off and on again, so that the button is seen to follow in both
// directions and the last state is the one written.
TEST_F(SetupDialog, ProtectionCheckBoxEnablesSetPasswordAndReachesTheFileAtOk)
{
    WriteSettings("CookieCount=3\r\n");
    Then([] {
        HWND dlg = Dialog();
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_SET_PASSWORD)));
        ClickOn(GetDlgItem(dlg, IDC_PROTECTED));
    });
    Then([this] {
        HWND dlg = Dialog();
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PROTECTED), 1u);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_SET_PASSWORD)));
        // An entry written at the click would raise the number of entries.
        EXPECT_EQ(SectionEntries("ScreenSaver.quoravel").size(), 2u);
        ClickOn(GetDlgItem(dlg, IDC_PROTECTED));
    });
    Then([] {
        HWND dlg = Dialog();
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PROTECTED), 0u);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_SET_PASSWORD)));
        ClickOn(GetDlgItem(dlg, IDC_PROTECTED));
    });
    Then([] { headless::PressKey(VK_RETURN); });
    EXPECT_EQ(Run(""), 1);
    auto entries = SectionEntries("ScreenSaver.quoravel");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "PWProtected=1"), entries.end());
}

// One scroll message with the thumb position it carries and the position the bar must have
// afterwards. The thumb is 0 for codes that do not use it.
struct ScrollCase {
    WORD code;
    int thumb;
    int position;
};

TEST_F(SetupDialog, ScrollBarMovesByOneAndTwoFollowsTheThumbAndStaysInRange)
{
    WriteSettings("CookieCount=3\r\nElapse=5\r\n");
    // The steps build on one another from 5: a line left gives 4, a page left 2, and the next page
    // stops at 1 where 0 would be out of range. Tracking to 30 moves the bar, but the
    // SB_THUMBPOSITION that follows with 10 does not, nor do the end codes. Tracking to 70 stops
    // at 50.
    const ScrollCase steps[] = {
        {SB_LINELEFT, 0, 4},    {SB_PAGELEFT, 0, 2},      {SB_PAGELEFT, 0, 1},   {SB_LINELEFT, 0, 1},
        {SB_LINERIGHT, 0, 2},   {SB_PAGERIGHT, 0, 4},     {SB_THUMBTRACK, 30, 30}, {SB_THUMBPOSITION, 10, 30},
        {SB_ENDSCROLL, 0, 30},  {SB_LEFT, 0, 30},         {SB_RIGHT, 0, 30},     {SB_THUMBTRACK, 70, 50},
        {SB_PAGERIGHT, 0, 50},  {SB_LINERIGHT, 0, 50},    {SB_LINELEFT, 0, 49},
    };
    Then([&] {
        HWND dlg = Dialog();
        HWND bar = GetDlgItem(dlg, IDC_ELAPSE_BAR);
        for (const ScrollCase& step : steps) {
            // The thumb position travels in the low word of lParam and the bar's handle in the
            // high word. SendMessage returns after the dialog has handled it, so the position can
            // be read at once.
            EXPECT_EQ(SendMessage(dlg, WM_HSCROLL, step.code, MAKELPARAM(step.thumb, bar)), 0);
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), step.position) << "scroll code " << step.code;
        }
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(""), 1);
    auto entries = SectionEntries("ScreenSaver.quoravel");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Elapse=49"), entries.end());
}

// Uses real mouse clicks three pixels inside the bar's ends, so the bar itself has to produce the
// scroll messages. One click right and two left take 5 to 6, 5 and 4.
TEST_F(SetupDialog, ScrollBarArrowsMoveThePositionByOne)
{
    WriteSettings("CookieCount=3\r\nElapse=5\r\n");
    Then([] {
        RECT bar;
        GetWindowRect(GetDlgItem(Dialog(), IDC_ELAPSE_BAR), &bar);
        headless::Click(bar.right - 3, (bar.top + bar.bottom) / 2);
    });
    Then([] {
        RECT bar;
        GetWindowRect(GetDlgItem(Dialog(), IDC_ELAPSE_BAR), &bar);
        headless::Click(bar.left + 3, (bar.top + bar.bottom) / 2);
        headless::Click(bar.left + 3, (bar.top + bar.bottom) / 2);
    });
    Then([] { headless::PressKey(VK_RETURN); });
    EXPECT_EQ(Run(""), 1);
    auto entries = SectionEntries("ScreenSaver.quoravel");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Elapse=4"), entries.end());
}

struct SpeedCase {
    const char* typed;
    const char* stored;
};

class SpeedBox : public SetupDialog, public ::testing::WithParamInterface<SpeedCase> {};

// Text that is no number is not refused: OK closes the dialog and writes 0, the same as for an
// empty box.
TEST_P(SpeedBox, IsStoredAsAnUnsignedNumberOrZero)
{
    WriteSettings("CookieCount=3\r\n");
    Then([] {
        SetDlgItemText(Dialog(), IDC_SPEED, GetParam().typed);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(""), 1);
    auto entries = SectionEntries("ScreenSaver.quoravel");
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::string(GetParam().stored)), entries.end());
}

INSTANTIATE_TEST_SUITE_P(Texts, SpeedBox,
                         ::testing::Values(SpeedCase{"25", "Speed=25"}, SpeedCase{"", "Speed=0"},
                                           SpeedCase{"x", "Speed=0"}));

// Browse shows the bare file name in its own dialog, so this checks that cancelling leaves the
// full path both in memory and in the edit box.
TEST_F(SetupDialog, CancelledBrowseKeepsTheWholeNameAndCancelTheOriginal)
{
    WriteSettings("CookieCount=3\r\n");
    const std::string before = ReadFile("control.ini");
    HWND dlg = 0;
    Then([&] {
        dlg = Dialog();
        ClickOn(GetDlgItem(dlg, IDC_BROWSE));
    });
    Then([&] {
        // Makes sure the open dialog is in front, or Esc would end setup instead.
        EXPECT_NE(GetActiveWindow(), dlg);
        headless::PressKey(VK_ESCAPE);
    });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_STREQ(SaverSettings.CookieFile, CookiePath.c_str());
        EXPECT_EQ(ItemText(dlg, IDC_COOKIE_FILE), CookiePath);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(ReadFile("control.ini"), before);
}

// The name changes in memory as soon as the open dialog is confirmed, which is why Count Now
// already finds the one cookie of the other file.
TEST_F(SetupDialog, BrowseOffersTheBareNameAndTakesTheChosenFileAtOnce)
{
    WriteSettings("CookieCount=3\r\n");
    HWND dlg = 0;
    Then([&] {
        dlg = Dialog();
        ClickOn(GetDlgItem(dlg, IDC_BROWSE));
    });
    Then([&] {
        // The folder is left out here, and a full path typed in its place is accepted.
        EXPECT_EQ(TextOf(GetDlgItem(GetActiveWindow(), platform::commdlg::kFileNameEdit)), "cookies.dat");
        SetDlgItemText(GetActiveWindow(), platform::commdlg::kFileNameEdit, OtherPath.c_str());
        headless::PressKey(VK_RETURN);
    });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(ItemText(dlg, IDC_COOKIE_FILE), OtherPath);
        // Count Now counts the chosen file before OK.
        ClickOn(GetDlgItem(dlg, IDC_COUNT_NOW));
    });
    Then([&] {
        EXPECT_EQ(ItemText(dlg, IDC_COUNT_TEXT), "There are 1 cookies.");
        ClickOn(GetDlgItem(dlg, IDOK));
    });
    EXPECT_EQ(Run(""), 1);
    auto entries = SectionEntries("ScreenSaver.quoravel");
    // The comparison at OK is with the name the dialog started with, not with the browsed one, so
    // the change is noticed although Browse had already put the new name into SaverSettings.
    EXPECT_EQ(entries.front(), "CFile=" + OtherPath);
    // Counted, but for a name that changed: the count goes at OK.
    for (const auto& entry : entries) EXPECT_NE(entry.rfind("CookieCount=", 0), 0u) << entry;
}

// Since Browse overwrites the name in memory, Cancel has to put the earlier one back there,
// besides leaving the profile alone.
TEST_F(SetupDialog, CancelAfterABrowseKeepsTheNameItStartedWith)
{
    WriteSettings("CookieCount=3\r\n");
    const std::string before = ReadFile("control.ini");
    HWND dlg = 0;
    Then([&] {
        dlg = Dialog();
        ClickOn(GetDlgItem(dlg, IDC_BROWSE));
    });
    Then([&] {
        SetDlgItemText(GetActiveWindow(), platform::commdlg::kFileNameEdit, OtherPath.c_str());
        headless::PressKey(VK_RETURN);
    });
    Then([&] {
        EXPECT_STREQ(SaverSettings.CookieFile, OtherPath.c_str());
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
    EXPECT_STREQ(SaverSettings.CookieFile, CookiePath.c_str());
    EXPECT_EQ(ReadFile("control.ini"), before);
}

// The open dialog as Browse asks for it: owned by the setup dialog, under the platform's
// title, in the cookie file's folder, one filter for text and cookie files, only existing
// files and paths of at most 127 characters.
TEST_F(SetupDialog, BrowseAsksForAnExistingTextOrCookieFileInTheCookieFilesFolder)
{
    WriteFile("notes.txt", "");
    // Neither a .txt nor a .dat file, so the list must leave it out.
    WriteFile("letter.doc", "");
    // Makes the full path too long whatever folder the test runs in, provided Dir has at most 127
    // characters. With 20 for Dir the name is 107 x's and ".dat", 111 in all, and folder and name
    // reach 131 even before a separator.
    const std::string longName = std::string(127 - Dir.size(), 'x') + ".dat";
    WriteFile(longName, "");
    WriteSettings("CookieCount=3\r\n");
    HWND dlg = 0, open = 0;
    // Queues two steps, one that enters a name and one that checks and closes the message. The
    // text is captured by value because the parameter is gone by the time the steps run, while
    // open is captured by reference because it is still 0 when they are queued.
    auto refusal = [&](const std::string& typed, const char* says) {
        Then([&, typed] {
            SetDlgItemText(open, platform::commdlg::kFileNameEdit, typed.c_str());
            headless::PressKey(VK_RETURN);
        });
        Then([&, typed, says] {
            HWND box = GetActiveWindow();
            EXPECT_NE(box, open) << typed;
            EXPECT_TRUE(ShowsText(box, typed + says)) << typed;
            headless::PressKey(VK_RETURN);
        });
    };
    Then([&] {
        dlg = Dialog();
        ClickOn(GetDlgItem(dlg, IDC_BROWSE));
    });
    Then([&] {
        open = GetActiveWindow();
        EXPECT_EQ(TextOf(open), "Open");
        EXPECT_EQ(GetWindow(open, GW_OWNER), dlg);
        EXPECT_EQ(TextOf(GetDlgItem(open, platform::commdlg::kFolderPath)), Dir);
        HWND types = GetDlgItem(open, platform::commdlg::kFileTypes);
        // The single filter is named for text files, yet the list below it holds the .dat files
        // too.
        EXPECT_EQ(SendMessage(types, CB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessage(types, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(TextOf(types), "Text Files (*.TXT)");
        HWND files = GetDlgItem(open, platform::commdlg::kFileList);
        std::vector<std::string> listed;
        for (LRESULT i = 0; i < SendMessage(files, LB_GETCOUNT, 0, 0); i++) {
            char name[256] = {0};
            SendMessage(files, LB_GETTEXT, (WPARAM)i, (LPARAM)name);
            listed.push_back(name);
        }
        // The order counts as well: the list is sorted by name, which puts the long one of x's
        // last.
        EXPECT_EQ(listed, (std::vector<std::string>{"cookies.dat", "notes.txt", "other.dat", longName}));
    });
    refusal("missing.dat", "\nFile not found.\nPlease verify the correct filename was given.");
    refusal(longName, "\nThe path is too long.\nPlease choose a file with a shorter path.");
    Then([&] {
        // Both refusals leave the open dialog in place, so it takes one Esc to close it and
        // another for setup.
        EXPECT_EQ(GetActiveWindow(), open);
        headless::PressKey(VK_ESCAPE);
    });
    Then([&] { headless::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(""), 1);
}

// The font dialog's record as Format Text fills it: the text's LOGFONT, screen fonts with
// effects, starting from that font and the settings' colour; every other field zero.
TEST_F(SetupDialog, FormatTextHandsTheFontDialogTheTextFontAndColour)
{
    // The last three numbers of Attr are the colour, red, green and blue, here chosen to differ so
    // that a swap would show.
    WriteSettings("CookieCount=3\r\nAttr=-19 0 0 0 700 0 0 0 0 3 2 1 34 10 20 30\r\n");
    HWND dlg = 0;
    CHOOSEFONT seen = {};
    Then([&] {
        dlg = Dialog();
        ClickOn(GetDlgItem(dlg, IDC_FORMAT_TEXT));
    });
    Then([&] {
        // Copied while the font dialog is open, so the checks after Run see the record as it was
        // handed over.
        seen = FontChoice;
        headless::PressKey(VK_ESCAPE);
    });
    Then([] { headless::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(seen.lStructSize, 46u);
    EXPECT_EQ(seen.hwndOwner, dlg);
    // Points at the settings' own font and not at a copy, so what the font dialog writes there is
    // in the settings directly.
    EXPECT_EQ(seen.lpLogFont, &SaverSettings.TextFont);
    EXPECT_EQ(seen.Flags, (DWORD)(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS));
    EXPECT_EQ(seen.rgbColors, RGB(10, 20, 30));
    EXPECT_EQ(seen.nFontType, (UINT)SCREEN_FONTTYPE);
    EXPECT_EQ(seen.hDC, 0);
    EXPECT_EQ(seen.iPointSize, 0);
    EXPECT_EQ(seen.lCustData, 0);
    EXPECT_EQ(seen.lpfnHook, nullptr);
    EXPECT_EQ(seen.lpTemplateName, nullptr);
    EXPECT_EQ(seen.hInstance, 0);
    EXPECT_EQ(seen.lpszStyle, nullptr);
    EXPECT_EQ(seen.nSizeMin, 0);
    EXPECT_EQ(seen.nSizeMax, 0);
}

// Opens the font dialog twice: Esc must leave the starting blue, 0 0 255, and a confirmed choice
// must replace all three parts of it.
TEST_F(SetupDialog, FontDialogColourReachesAttrAndItsCancelKeepsTheColour)
{
    WriteSettings("CookieCount=3\r\n");
    HWND dlg = 0;
    Then([&] {
        dlg = Dialog();
        ClickOn(GetDlgItem(dlg, IDC_FORMAT_TEXT));
    });
    Then([&] {
        EXPECT_NE(GetActiveWindow(), dlg);
        headless::PressKey(VK_ESCAPE);
    });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(SaverSettings.TextRed, 0);
        EXPECT_EQ(SaverSettings.TextBlue, 255);
        ClickOn(GetDlgItem(dlg, IDC_FORMAT_TEXT));
    });
    Then([] {
        HWND colours = GetDlgItem(GetActiveWindow(), platform::commdlg::kFontColour);
        // TRUE means that wParam is the handle of the control to focus. The colour list then has
        // the keyboard, and typing "R" picks its red entry.
        SendMessage(GetActiveWindow(), WM_NEXTDLGCTL, colours, TRUE);
        headless::TypeText("R");
    });
    Then([] { headless::PressKey(VK_RETURN); });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(SaverSettings.TextRed, 255);
        EXPECT_EQ(SaverSettings.TextGreen, 0);
        EXPECT_EQ(SaverSettings.TextBlue, 0);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(""), 1);
    auto entries = SectionEntries("ScreenSaver.quoravel");
    auto attr = std::find_if(entries.begin(), entries.end(), [](const std::string& e) { return e.rfind("Attr=", 0) == 0; });
    // Stops the test when Attr is missing, since the next line reads through the iterator.
    ASSERT_NE(attr, entries.end());
    // " 255 0 0" is eight characters long. The leading blank makes sure that 255 is a whole number
    // and not the end of a longer one.
    EXPECT_EQ(attr->substr(attr->size() - 8), " 255 0 0");
    // The face name is taken from memory, because the font dialog may have settled on another than
    // the one it was given.
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::string("Font=") + SaverSettings.TextFont.lfFaceName),
              entries.end());
}

TEST_F(SetupDialog, AboutBoxShowsTheSaversTextOverTheDialogAndReturnsToIt)
{
    WriteSettings("CookieCount=3\r\n");
    HWND dlg = 0;
    Then([&] {
        dlg = Dialog();
        ClickOn(GetDlgItem(dlg, IDC_ABOUT));
    });
    Then([&] {
        HWND about = GetActiveWindow();
        EXPECT_NE(about, dlg);
        // The setup dialog as owner keeps the box in front of it, and closing the box makes setup
        // active again, as the next step expects.
        EXPECT_EQ(GetWindow(about, GW_OWNER), dlg);
        EXPECT_TRUE(ShowsText(about, "Parlavine Screen Saver - Bounces randomly selected sayings around. Have your "
                                     "own cookie file? Please send me a copy."));
        headless::PressKey(VK_RETURN);
    });
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), dlg);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(""), 1);
}

}  // namespace
