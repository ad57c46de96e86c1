// WinHelp: which files it opens, the window it shows them in, and how that window is
// driven and closed.
#include "tests/unit/help/help_fixture.h"

#include "platform/include/platform_testing.h"

namespace help_test {
namespace {

constexpr int kBarHeight = 34;   // the button bar above the text

// Looks at direct children only, ignores case in the class name, and returns 0 when none matches.
HWND ChildOfClass(HWND parent, const char* className)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {0};
        GetClassName(child, name, sizeof name);
        if (lstrcmpi(name, className) == 0) return child;
    }
    return 0;
}

// The match is exact and case-sensitive, and the buffer limits it to captions of up to 31
// characters.
HWND ChildWithText(HWND parent, const char* text)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char caption[32] = {0};
        GetWindowText(child, caption, sizeof caption);
        if (lstrcmp(caption, text) == 0) return child;
    }
    return 0;
}

// Dark pixels in a band of the window's client area, in screen pixels.
int DarkPixelsIn(HWND hwnd, int top, int bottom)
{
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT client;
    GetClientRect(hwnd, &client);
    const platform::Surface& screen = headless::Screen();
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < client.right - GetSystemMetrics(SM_CXVSCROLL); ++x) {
            // The surface is the whole screen, so the client position is shifted by the window's
            // origin.
            const uint32_t p = screen.Row(origin.y + y)[origin.x + x];
            // All three channels must be below 0x60: 0x505050 counts, while pure blue, 0x0000FF,
            // does not.
            if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++dark;
        }
    return dark;
}

TEST_F(HelpTest, ContextOpensAWindowAtThatTopic)
{
    const std::string path = Write("sample.hlp", kSampleHelp);
    EXPECT_EQ(WinHelp(0, path.c_str(), HELP_CONTEXT, 200), TRUE);
    HWND hwnd = HelpWindow();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(Caption(hwnd), "Sample Help");
    EXPECT_EQ(ShownTitle(hwnd), "Second topic");
    // The help window is a top-level window with neither parent nor owner, so no other window
    // takes it along when it closes.
    EXPECT_EQ(GetParent(hwnd), 0);
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), 0);

    // The window has to be painted and composited before its pixels can be read from the screen.
    headless::RunPending();
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_GT(DarkPixelsIn(hwnd, kBarHeight, kBarHeight + 30), 20) << "the title is drawn";
    EXPECT_EQ(DarkPixelsIn(hwnd, client.bottom - 40, client.bottom), 0) << "below the short text all is white";
}

TEST_F(HelpTest, ContextWithoutATopicAndContentsOpenTheFirstTopic)
{
    const std::string path = Write("sample.hlp", kSampleHelp);
    EXPECT_EQ(WinHelp(0, path.c_str(), HELP_CONTEXT, 12345), TRUE);
    EXPECT_EQ(ShownTitle(HelpWindow()), "Contents of the sample");
    EXPECT_EQ(WinHelp(0, path.c_str(), HELP_CONTEXT, 200), TRUE);
    // The window is at topic 200 by now and 200 is passed again, so the first topic appears only
    // if HELP_CONTENTS ignores that number.
    EXPECT_EQ(WinHelp(0, path.c_str(), HELP_CONTENTS, 200), TRUE);
    EXPECT_EQ(ShownTitle(HelpWindow()), "Contents of the sample");
}

TEST_F(HelpTest, MissingUnreadableOrMalformedFilesFailWithoutAWindow)
{
    // Counting all live windows also catches one that was created and left behind without being a
    // help window.
    const size_t windowsBefore = platform_testing::LiveWindows();
    std::filesystem::create_directory(Dir + "/folder.hlp");
    // Each name fails for its own reason: an absent path, a bare name found in no directory, a
    // wrong signature, an empty file, no topics, a directory in place of a file, and an empty
    // name.
    const std::string cases[] = {
        Dir + "/absent.hlp",
        "absent-anywhere.hlp",
        Write("wrong.hlp", "QUORAVEL HELP 9\nWrong\n@topic 1 A\n"),
        Write("empty.hlp", ""),
        Write("notopic.hlp", "QUORAVEL HELP 1\nNo topics\n"),
        Dir + "/folder.hlp",
        "",
    };
    for (const std::string& name : cases) {
        EXPECT_EQ(WinHelp(0, name.c_str(), HELP_CONTEXT, 1), FALSE) << name;
        EXPECT_EQ(HelpWindow(), 0) << name;
    }
    EXPECT_EQ(WinHelp(0, nullptr, HELP_CONTEXT, 1), FALSE);
    // Here the file is good and the command is what gets refused.
    EXPECT_EQ(WinHelp(0, Write("sample.hlp", kSampleHelp).c_str(), HELP_HELPONHELP, 0), FALSE);
    EXPECT_EQ(platform_testing::LiveWindows(), windowsBefore);
}

TEST_F(HelpTest, BareNamesAreFoundInTheWindowsDirectory)
{
    Write("bare-name-test.hlp", kSampleHelp);
    // The fixture points QUORAVEL_WINDIR at the scratch directory, so the file just written there
    // is found without a path.
    EXPECT_EQ(WinHelp(0, "bare-name-test.hlp", HELP_CONTEXT, 200), TRUE);
    EXPECT_EQ(ShownTitle(HelpWindow()), "Second topic");
}

TEST_F(HelpTest, ASecondRequestReusesTheWindowAndAnotherFileGetsItsOwn)
{
    const std::string path = Write("sample.hlp", kSampleHelp);
    ASSERT_TRUE(WinHelp(0, path.c_str(), HELP_CONTEXT, 100));
    HWND first = HelpWindow();
    const size_t windows = platform_testing::LiveWindows();
    // By another spelling of the same file: it is still the same window.
    const std::string again = Dir + "/./sample.hlp";
    ASSERT_TRUE(WinHelp(0, again.c_str(), HELP_CONTEXT, 200));
    // An unchanged count shows that the second request created neither a second help window nor
    // new child controls.
    EXPECT_EQ(platform_testing::LiveWindows(), windows);
    EXPECT_EQ(ShownTitle(first), "Second topic");

    ASSERT_TRUE(WinHelp(0, Write("long.hlp", LongHelp()).c_str(), HELP_CONTEXT, 1));
    // Both windows share one class, so the new one is taken as the active window rather than
    // looked up by class.
    HWND second = GetActiveWindow();
    EXPECT_NE(second, first);
    EXPECT_EQ(ShownTitle(second), "Long topic");
    EXPECT_EQ(ShownTitle(first), "Second topic");

    // Asked again, the first comes back to the top.
    ASSERT_TRUE(WinHelp(0, path.c_str(), HELP_CONTEXT, 100));
    // Repeating the request both activates the window and switches its topic, from 200 back to
    // 100.
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(ShownTitle(first), "Contents of the sample");
}

TEST_F(HelpTest, QuitClosesOnlyTheWindowOfThatFile)
{
    const std::string sample = Write("sample.hlp", kSampleHelp), other = Write("long.hlp", LongHelp());
    // Both counts are taken before any help window exists, so they must be reached again once both
    // are closed.
    const size_t gdiBefore = platform_testing::LiveGdiObjects(), windowsBefore = platform_testing::LiveWindows();
    ASSERT_TRUE(WinHelp(0, sample.c_str(), HELP_CONTEXT, 100));
    HWND sampleWindow = HelpWindow();
    ASSERT_TRUE(WinHelp(0, other.c_str(), HELP_CONTEXT, 1));
    HWND otherWindow = GetActiveWindow();

    EXPECT_EQ(WinHelp(0, sample.c_str(), HELP_QUIT, 0), TRUE);
    EXPECT_FALSE(IsWindow(sampleWindow));
    EXPECT_TRUE(IsWindow(otherWindow));
    // The window of this file is already closed, so this second quit has nothing to do and still
    // reports TRUE.
    EXPECT_EQ(WinHelp(0, sample.c_str(), HELP_QUIT, 0), TRUE) << "nothing left to close is no failure";

    EXPECT_EQ(WinHelp(0, other.c_str(), HELP_QUIT, 0), TRUE);
    EXPECT_EQ(platform_testing::LiveWindows(), windowsBefore);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), gdiBefore) << "the windows' fonts are given back";
}

TEST_F(HelpTest, QuitClosesTheWindowOfAFileThatHasGoneSince)
{
    const std::string path = Write("gone.hlp", kSampleHelp);
    ASSERT_TRUE(WinHelp(0, "gone.hlp", HELP_CONTEXT, 100));
    HWND hwnd = HelpWindow();
    std::filesystem::remove(path);
    // The file is gone and the name differs in case from the one used to open it, so the window
    // has to be found without opening or locating the file on disk.
    EXPECT_EQ(WinHelp(0, "GONE.HLP", HELP_QUIT, 0), TRUE);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(HelpTest, TheWindowOutlivesTheWindowThatAskedForIt)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "HelpCaller";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND caller = CreateWindow("HelpCaller", "Caller", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100, 0, 0,
                               0, nullptr);
    ASSERT_TRUE(WinHelp(caller, Write("sample.hlp", kSampleHelp).c_str(), HELP_CONTEXT, 100));
    HWND hwnd = HelpWindow();
    // An owned window is destroyed together with its owner. The help window survives, so the
    // caller's handle must not have been made its owner.
    DestroyWindow(caller);
    headless::RunPending();
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

TEST_F(HelpTest, LongTopicsScrollByKeysAndTheScrollBar)
{
    ASSERT_TRUE(WinHelp(0, Write("long.hlp", LongHelp()).c_str(), HELP_CONTEXT, 1));
    HWND hwnd = HelpWindow();
    HWND bar = ChildOfClass(hwnd, "SCROLLBAR");
    ASSERT_TRUE(IsWindowVisible(bar));
    int low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    // The steps and pages below need room; with a very short range they would stop at its end and
    // prove nothing.
    ASSERT_GT(high, 20);

    struct Step {
        WORD key;
        int position;   // -1: the end of the range
    };
    // Each step starts where the last one ended: 1, 2, back to 1, the end, still the end, 0, still
    // 0. Down at the end and Up at the start must leave the position alone.
    const Step steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_END, -1}, {VK_DOWN, -1}, {VK_HOME, 0},
                          {VK_UP, 0}};
    for (auto [key, position] : steps) {
        headless::PressKey(key);
        headless::RunPending();
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), position < 0 ? high : position) << "key " << key;
    }
    headless::PressKey(VK_NEXT);
    headless::RunPending();
    // The size of a page depends on window and font, so it is measured here and used as the
    // reference for the checks that follow.
    const int page = GetScrollPos(bar, SB_CTL);
    EXPECT_GT(page, 5);
    headless::PressKey(VK_NEXT);
    headless::PressKey(VK_PRIOR);
    headless::RunPending();
    // From one page down, another page down and one page up must return to the same place, so both
    // keys move by the same amount.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), page);

    // The lower arrow of the bar moves one line; the text moves with it.
    headless::RunPending();
    // Taken before the click as a fingerprint of the first rows of text; a shift by one line
    // changes the number of dark pixels there.
    const int darkBefore = DarkPixelsIn(hwnd, kBarHeight, kBarHeight + 40);
    RECT r;
    GetWindowRect(bar, &r);
    // Four pixels above the bottom edge lies inside the lower arrow.
    headless::Click((r.left + r.right) / 2, r.bottom - 4);
    headless::RunPending();
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), page + 1);
    // A click on the bar must not move the focus to it, or the window would stop receiving the
    // scrolling keys.
    EXPECT_EQ(GetFocus(), hwnd) << "keys still reach the text";
    EXPECT_NE(DarkPixelsIn(hwnd, kBarHeight, kBarHeight + 40), darkBefore);
}

TEST_F(HelpTest, ShortTopicsHaveNoScrollBar)
{
    ASSERT_TRUE(WinHelp(0, Write("sample.hlp", kSampleHelp).c_str(), HELP_CONTEXT, 100));
    // The control exists even for a short topic and is only hidden, which is why its position can
    // still be read below.
    EXPECT_FALSE(IsWindowVisible(ChildOfClass(HelpWindow(), "SCROLLBAR")));
    headless::PressKey(VK_NEXT);
    headless::RunPending();
    EXPECT_EQ(GetScrollPos(ChildOfClass(HelpWindow(), "SCROLLBAR"), SB_CTL), 0);
}

TEST_F(HelpTest, ContentsShowsTheFirstTopicAndCloseOrEscCloses)
{
    const std::string path = Write("sample.hlp", kSampleHelp);
    // ASSERT_TRUE needs a function that returns void, and on a missing button it leaves only this
    // lambda, not the whole test.
    auto press = [](HWND hwnd, const char* text) {
        HWND button = ChildWithText(hwnd, text);
        ASSERT_TRUE(button) << text;
        RECT r;
        GetWindowRect(button, &r);
        headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        headless::RunPending();
    };
    // Opened at the second topic, so that pressing Contents makes a visible change.
    ASSERT_TRUE(WinHelp(0, path.c_str(), HELP_CONTEXT, 200));
    HWND hwnd = HelpWindow();
    press(hwnd, "Contents");
    EXPECT_EQ(ShownTitle(hwnd), "Contents of the sample");
    press(hwnd, "Close");
    EXPECT_FALSE(IsWindow(hwnd));

    ASSERT_TRUE(WinHelp(0, path.c_str(), HELP_CONTEXT, 200));
    hwnd = HelpWindow();
    headless::PressKey(VK_ESCAPE);
    headless::RunPending();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(HelpTest, AfterAPressDraggedOffAButtonAClickOnTheTextGivesTheKeysBack)
{
    ASSERT_TRUE(WinHelp(0, Write("long.hlp", LongHelp()).c_str(), HELP_CONTEXT, 1));
    HWND hwnd = HelpWindow();
    RECT button, window;
    GetWindowRect(ChildWithText(hwnd, "Close"), &button);
    GetWindowRect(hwnd, &window);
    // The press lands on Close, but the release comes over the text, which cancels the click while
    // the button may keep the focus.
    headless::ButtonDown(1, button.left + 5, button.top + 5);
    headless::MovePointer(window.left + 60, window.top + 150);
    headless::ButtonUp(1, window.left + 60, window.top + 150);
    headless::RunPending();
    ASSERT_TRUE(IsWindow(hwnd)) << "no click, no closing";
    // This point is well below the button bar. The click has to return the focus to the help
    // window, or Page Down would go to the button and the position would stay 0.
    headless::Click(window.left + 60, window.top + 150);
    headless::PressKey(VK_NEXT);
    headless::RunPending();
    EXPECT_GT(GetScrollPos(ChildOfClass(hwnd, "SCROLLBAR"), SB_CTL), 0);
}

}  // namespace
}  // namespace help_test
