/*
 * Drives a scroll bar control with simulated mouse and key input and checks the notifications its
 * parent receives, the position it stores and the pixels it draws. Each test makes one bar through
 * MakeBar and, where messages matter, reads what the fixture recorded through Scrolls() or, for
 * the codes alone, Codes(). The bar reports a click without moving its own thumb, so a test that
 * needs movement installs MoveThumbLikeAParent before its first press. Held-button tests step
 * headless time, which makes the repeat counts exact.
 */
#include <algorithm>

#include "control_fixture.h"

namespace controls_test {
namespace {

constexpr int kBar = 101;
// The thickness is also the side of each arrow and of the thumb, so the thumb's near edge can
// travel 150 - 3 * 17 = 99 pixels.
constexpr int kLength = 150, kThickness = 17;

class ScrollBarTest : public ControlTest {
protected:
    HWND MakeBar(DWORD style = SBS_HORZ)
    {
        bool vertical = style & SBS_VERT;
        HWND bar = Create("SCROLLBAR", "", style, 10, 10, vertical ? kThickness : kLength,
                          vertical ? kLength : kThickness, kBar);
        // The range goes first because a position is clamped to the range in force when it is set.
        SetScrollRange(bar, SB_CTL, 1, 50, TRUE);
        SetScrollPos(bar, SB_CTL, 20, TRUE);
        return bar;
    }
    // A parent like the setup dialog: lines move by 1, pages by 2, the thumb where it is dragged.
    void MoveThumbLikeAParent(HWND bar)
    {
        // The lambda runs long after this call returns, so it keeps its own copy of the handle.
        // Codes without a case, such as SB_THUMBPOSITION and SB_ENDSCROLL, set the current
        // position again; a drag therefore has to arrive through SB_THUMBTRACK. The clamp repeats
        // the range given in MakeBar.
        onScroll_ = [bar](WPARAM code, WORD pos, HWND) {
            int p = GetScrollPos(bar, SB_CTL);
            switch (code) {
            case SB_LINELEFT: p -= 1; break;
            case SB_LINERIGHT: p += 1; break;
            case SB_PAGELEFT: p -= 2; break;
            case SB_PAGERIGHT: p += 2; break;
            // The position travels in a 16-bit word; the cast restores the sign of a negative one.
            case SB_THUMBTRACK: p = static_cast<int16_t>(pos); break;
            default: break;
            }
            SetScrollPos(bar, SB_CTL, std::clamp(p, 1, 50), TRUE);
        };
    }
    std::vector<WPARAM> Codes() const
    {
        std::vector<WPARAM> codes;
        for (const Notification& n : Scrolls()) codes.push_back(n.wParam);
        return codes;
    }
};

TEST_F(ScrollBarTest, EachPartReportsItsCodeAndTheBarInTheHighWord)
{
    HWND bar = MakeBar();
    struct PartCase {
        const char* part;
        int x;
        WPARAM code;
    };
    const PartCase cases[] = {
        {"left arrow", 5, SB_LINELEFT},
        {"right arrow", kLength - 5, SB_LINERIGHT},
        {"shaft left of the thumb", kThickness + 3, SB_PAGELEFT},
        {"shaft right of the thumb", kLength - kThickness - 3, SB_PAGERIGHT},
    };
    for (const PartCase& c : cases) {
        // Drops the records of the previous part, so the count of two covers this click alone.
        Forget();
        Click(bar, c.x, kThickness / 2);
        SCOPED_TRACE(c.part);
        ASSERT_EQ(Scrolls().size(), 2u);
        EXPECT_EQ(Scrolls()[0].message, static_cast<UINT>(WM_HSCROLL));
        EXPECT_EQ(Scrolls()[0].wParam, c.code);
        EXPECT_EQ(Scrolls()[0].high, bar);
        EXPECT_EQ(Scrolls()[1].wParam, static_cast<WPARAM>(SB_ENDSCROLL));
        EXPECT_EQ(Scrolls()[1].high, bar);
    }
    // Nobody moved the thumb, so it stayed where it was.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsOnItsTimerUntilReleased)
{
    HWND bar = MakeBar();
    Press(bar, 5, 8);
    // The braces make a one-element vector holding the code, which is 0, and not a vector of
    // length 0.
    EXPECT_EQ(Codes(), std::vector<WPARAM>{SB_LINELEFT});
    // The first repeat comes 400 ms after the press and the next ones every 50 ms: one code at 399
    // ms, two at 400, four at 500.
    headless::RunFor(399);
    EXPECT_EQ(Codes().size(), 1u);
    headless::RunFor(1);
    EXPECT_EQ(Codes().size(), 2u);
    headless::RunFor(100);
    EXPECT_EQ(Codes().size(), 4u);
    // Off the arrow the repeats pause; back on it they go on.
    MoveTo(bar, 5, 60);
    headless::RunFor(200);
    EXPECT_EQ(Codes().size(), 4u);
    MoveTo(bar, 5, 8);
    headless::RunFor(50);
    EXPECT_EQ(Codes().size(), 5u);
    Release(bar, 5, 8);
    headless::RunFor(1000);
    std::vector<WPARAM> codes = Codes();
    EXPECT_EQ(codes.size(), 6u);
    EXPECT_EQ(codes.back(), static_cast<WPARAM>(SB_ENDSCROLL));
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end() - 1, [](WPARAM c) { return c == SB_LINELEFT; }));
}

TEST_F(ScrollBarTest, HeldShaftPagesUntilTheThumbReachesThePointer)
{
    HWND bar = MakeBar();
    MoveThumbLikeAParent(bar);
    // x is 123, inside the far end of the shaft. With the geometry of the drag test, position 46
    // puts the thumb at 17 + 45 * 99 / 49 = 107, so it covers 107 to 123 and paging has to stop
    // short of 50.
    const int x = kLength - kThickness - 10;
    Press(bar, x, 8);
    headless::RunFor(3000);
    int stoppedAt = GetScrollPos(bar, SB_CTL);
    size_t pages = Codes().size();
    EXPECT_GT(stoppedAt, 30);
    EXPECT_LT(stoppedAt, 50);
    headless::RunFor(1000);
    EXPECT_EQ(Codes().size(), pages);
    Release(bar, x, 8);
    std::vector<WPARAM> codes = Codes();
    EXPECT_EQ(codes.back(), static_cast<WPARAM>(SB_ENDSCROLL));
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end() - 1, [](WPARAM c) { return c == SB_PAGERIGHT; }));
}

TEST_F(ScrollBarTest, DraggedThumbTracksThenReportsItsLastPositionAndEnds)
{
    HWND bar = MakeBar();
    MoveThumbLikeAParent(bar);
    // The thumb of position 20 of 1..50: a press in the middle of the shaft's travel.
    int travel = kLength - 3 * kThickness;
    // Position 20 lies 19 steps above the minimum, of 49 in all: 17 + 19 * 99 / 49 + 8 = 17 + 38 +
    // 8 = 63.
    int thumbMiddle = kThickness + 19 * travel / 49 + kThickness / 2;
    Press(bar, thumbMiddle, 8);
    EXPECT_TRUE(Scrolls().empty());
    MoveTo(bar, thumbMiddle + 20, 8);
    MoveTo(bar, kLength + 40, 8);   // past the end: the largest position
    Release(bar, kLength + 40, 8);
    std::vector<Notification> scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[0].wParam, static_cast<WPARAM>(SB_THUMBTRACK));
    EXPECT_GT(scrolls[0].low, 20);
    EXPECT_LT(scrolls[0].low, 50);
    EXPECT_EQ(scrolls[1].wParam, static_cast<WPARAM>(SB_THUMBTRACK));
    EXPECT_EQ(scrolls[1].low, 50);
    // The release repeats the last tracked position under its own code before the closing
    // SB_ENDSCROLL.
    EXPECT_EQ(scrolls[2].wParam, static_cast<WPARAM>(SB_THUMBPOSITION));
    EXPECT_EQ(scrolls[2].low, 50);
    EXPECT_EQ(scrolls[3].wParam, static_cast<WPARAM>(SB_ENDSCROLL));
    for (const Notification& n : scrolls) EXPECT_EQ(n.high, bar);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
}

TEST_F(ScrollBarTest, PositionStaysInsideTheRange)
{
    HWND bar = MakeBar();
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 20);   // the previous position
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    SetScrollPos(bar, SB_CTL, -5, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
    // A new range pulls the stored position, now 1, up to its minimum.
    SetScrollRange(bar, SB_CTL, 10, 20, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
    SetScrollRange(bar, SB_CTL, 30, 5, TRUE);   // reversed: an empty range at its start
    int lo = 0, hi = 0;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 30);
    EXPECT_EQ(hi, 30);
    // A window's own scroll bars are not provided; a plain window reads as empty.
    EXPECT_EQ(SetScrollPos(host_, SB_HORZ, 5, TRUE), 0);
    EXPECT_EQ(GetScrollPos(host_, SB_HORZ), 0);
}

TEST_F(ScrollBarTest, KeysScrollABarThatHasTheFocus)
{
    HWND bar = MakeBar(SBS_HORZ | WS_TABSTOP);
    Click(bar, 5, 8);
    ASSERT_EQ(GetFocus(), bar);
    EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    const std::pair<WORD, WPARAM> keys[] = {
        {VK_LEFT, SB_LINEUP},   {VK_UP, SB_LINEUP},     {VK_RIGHT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN},
        {VK_PRIOR, SB_PAGEUP},  {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM},
    };
    for (auto [key, code] : keys) {
        // The click that gave the bar the focus was recorded too, as was the key before this one.
        Forget();
        headless::PressKey(key);
        Run();
        EXPECT_EQ(Codes(), (std::vector<WPARAM>{code, SB_ENDSCROLL})) << "key " << key;
    }
}

TEST_F(ScrollBarTest, VerticalBarReportsWithVerticalScrollMessages)
{
    HWND bar = MakeBar(SBS_VERT);
    // On a vertical bar the length runs down, so y = 145 falls on the bottom arrow. SB_LINEDOWN
    // has the value of SB_LINERIGHT; the message tells the directions apart.
    Click(bar, 8, kLength - 5);
    ASSERT_EQ(Scrolls().size(), 2u);
    EXPECT_EQ(Scrolls()[0].message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(Scrolls()[0].wParam, static_cast<WPARAM>(SB_LINEDOWN));
}

TEST_F(ScrollBarTest, ShaftIsLightAndTheThumbGrey)
{
    HWND bar = MakeBar();
    EXPECT_EQ(Pixel(bar, kThickness + 3, 8), 0xE0E0E0u);
    int travel = kLength - 3 * kThickness;
    EXPECT_EQ(Pixel(bar, kThickness + 19 * travel / 49 + kThickness / 2, 8), 0xC0C0C0u);
    EXPECT_EQ(Pixel(bar, 0, 8), 0x000000u);
}

}  // namespace
}  // namespace controls_test
