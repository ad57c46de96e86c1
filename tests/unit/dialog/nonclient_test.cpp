// The frame and caption of a dialog: where the pointer is over them, their colours when
// active and inactive, moving by the caption, and the system menu's popup.
#include "tests/unit/dialog/dialog_fixture.h"

#include "platform/user/nonclient.h"

namespace dialog_test {
namespace {

using platform::NonClientPart;

// Colours as ScreenPixel gives them, with red in the high byte and blue in the low one. A COLORREF
// has the opposite order, so RGB() values must not be mixed with these.
constexpr uint32_t kDarkBlue = 0x000080, kWhite = 0xFFFFFF, kBlack = 0x000000;

RECT WindowRectOf(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

// Whether any pixel of the screen row between x0 and x1 has the colour.
bool RowHas(int y, int x0, int x1, uint32_t colour)
{
    // x1 itself is not looked at, in keeping with the exclusive right edge of a window rectangle.
    for (int x = x0; x < x1; ++x)
        if (headless::ScreenPixel(x, y) == colour) return true;
    return false;
}

TEST_F(DialogTest, HitTestingNamesThePartOfTheFrameUnderThePointer)
{
    std::vector<NonClientPart> parts;
    Then([&] {
        const RECT r = WindowRectOf(CurrentDialog);
        const int midX = (r.left + r.right) / 2;
        // The order must match the expected list below. A rectangle's right and bottom lie just
        // outside the window, so the bottom row is r.bottom - 1, still Frame, while the last
        // point, (right, bottom), is Nowhere.
        const std::pair<int, int> points[] = {{r.left, r.top},      {r.left + 8, r.top + 10},  {midX, r.top + 10},
                                              {midX, r.top + 60},   {r.right - 2, r.top + 60}, {midX, r.bottom - 1},
                                              {r.right, r.bottom}};
        for (auto [x, y] : points) parts.push_back(platform::HitTestNonClient(CurrentDialog, x, y));
    });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(parts, (std::vector<NonClientPart>{NonClientPart::Frame, NonClientPart::SystemMenuBox,
                                                 NonClientPart::Caption, NonClientPart::Client, NonClientPart::Frame,
                                                 NonClientPart::Frame, NonClientPart::Nowhere}));
}

TEST_F(DialogTest, TheCaptionIsDarkBlueWithWhiteTextWhileActiveAndWhiteWithBlackTextOtherwise)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = Module;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Elsewhere";
    RegisterClass(&wc);
    uint32_t activeCaption = 0, inactiveCaption = 0, activeBand = 0, inactiveBand = 0;
    bool activeText = false, inactiveText = false;
    Then([&] {
        const RECT r = WindowRectOf(CurrentDialog);
        activeCaption = headless::ScreenPixel(r.right - 8, r.top + 12);
        // One pixel in from the left edge and halfway down, the sample falls on the frame's
        // coloured band, well away from the caption.
        activeBand = headless::ScreenPixel(r.left + 1, (r.top + r.bottom) / 2);
        // A whole row is searched because the place of the letters depends on the font and the
        // centring. It starts 30 pixels in, past the system menu box, whose own colours could give
        // a false match.
        activeText = RowHas(r.top + 14, r.left + 30, r.right - 8, kWhite);
        // The second window is small and far down to the right, to take the activation without
        // covering the pixels that are sampled.
        HWND other = CreateWindow("Elsewhere", "", WS_POPUP | WS_VISIBLE, 600, 440, 30, 30, 0, 0, Module, nullptr);
        SetActiveWindow(other);
    });
    // The inactive colours are read in a step of their own, after the change of activation has
    // been handled and the caption painted again.
    Then([&] {
        const RECT r = WindowRectOf(CurrentDialog);
        inactiveCaption = headless::ScreenPixel(r.right - 8, r.top + 12);
        inactiveBand = headless::ScreenPixel(r.left + 1, (r.top + r.bottom) / 2);
        inactiveText = RowHas(r.top + 14, r.left + 30, r.right - 8, kBlack);
    });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(activeCaption, kDarkBlue);
    EXPECT_EQ(activeBand, kDarkBlue) << "the modal frame takes the caption's colour";
    EXPECT_TRUE(activeText);
    EXPECT_EQ(inactiveCaption, kWhite);
    EXPECT_EQ(inactiveBand, kWhite);
    EXPECT_TRUE(inactiveText);
}

TEST_F(DialogTest, DraggingTheCaptionMovesTheDialogAndEscPutsItBack)
{
    RECT before{}, afterDrag{}, afterEsc{};
    int grabX = 0, grabY = 0;
    Then([&] {
        before = WindowRectOf(CurrentDialog);
        grabX = (before.left + before.right) / 2;
        grabY = before.top + 10;
        // The dialog should move by exactly the pointer's travel between press and release, here
        // 30 right and 20 down.
        headless::ButtonDown(1, grabX, grabY);
        headless::MovePointer(grabX + 30, grabY + 20);
        headless::ButtonUp(1, grabX + 30, grabY + 20);
    });
    Then([&] {
        afterDrag = WindowRectOf(CurrentDialog);
        // The caption has moved with the first drag, so the new grab point is the old one plus
        // (30, 20).
        headless::ButtonDown(1, grabX + 30, grabY + 20);
        headless::MovePointer(grabX + 100, grabY + 100);
        // Esc comes while the button is still down, so it must cancel the move in progress and
        // undo the 70 by 80 pixels travelled so far.
        headless::PressKey(VK_ESCAPE);
    });
    Then([&] {
        afterEsc = WindowRectOf(CurrentDialog);
        // The release comes after the rectangle is read. It gives the button back its normal state
        // and has no move left to finish.
        headless::ButtonUp(1, grabX + 30, grabY + 20);
    });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(afterDrag.left, before.left + 30);
    EXPECT_EQ(afterDrag.top, before.top + 20);
    EXPECT_EQ(afterEsc.left, afterDrag.left);
    EXPECT_EQ(afterEsc.top, afterDrag.top);
    // An Esc that got through to the dialog would have been recorded as an IDCANCEL command.
    EXPECT_TRUE(Seen.commands.empty()) << "the Esc ended the move, not the dialog";
}

TEST_F(DialogTest, TheCaptionCannotBeDraggedOffTheTopOfTheScreen)
{
    RECT after{};
    Then([&] {
        const RECT r = WindowRectOf(CurrentDialog);
        const int x = (r.left + r.right) / 2, y = r.top + 10;
        headless::ButtonDown(1, x, y);
        // The grab point is 10 below the dialog's top, so with the pointer at row 0 an unlimited
        // move would put the top at -10; it must stop at 0.
        headless::MovePointer(x, 0);
        // The far pull to the left tests the sideways limit: the right edge must stay at least one
        // caption height inside the screen, leaving something to grab.
        headless::MovePointer(x - 2000, 0);
        headless::ButtonUp(1, x - 2000, 0);
    });
    Then([&] { after = WindowRectOf(CurrentDialog); });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(after.top, 0);
    EXPECT_GE(after.right, GetSystemMetrics(SM_CYCAPTION)) << "a part of the caption stays on the screen";
}

TEST_F(DialogTest, TheSystemMenuKeysChooseItsItems)
{
    struct Case {
        std::vector<WORD> keys;   // after Alt+Space
        std::string typed;
        std::vector<WPARAM> commands;
    };
    // The menu opens with Move selected. One Down reaches Close, two go over the separator to
    // Switch To, and Up from Move wraps to the end. The letter w picks Switch To directly, and Esc
    // leaves without a command.
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, "", {SC_CLOSE}},
        {{VK_UP, VK_RETURN}, "", {SC_TASKLIST}},   // wraps past the separator to the last item
        {{VK_DOWN, VK_DOWN, VK_RETURN}, "", {SC_TASKLIST}},
        {{}, "w", {SC_TASKLIST}},
        {{VK_ESCAPE}, "", {}},
    };
    for (const Case& c : cases) {
        Seen = Record{};
        // Alt+Space has its own step, so the menu is open before the next step sends it keys.
        Then([] { headless::PressKey(VK_SPACE, false, false, true); });
        Then([&] {
            for (WORD key : c.keys) headless::PressKey(key);
            if (!c.typed.empty()) headless::TypeText(c.typed);
        });
        ThenEnd();
        Run(FormDialog);
        std::vector<WPARAM> chosen;
        // Opening the menu by keyboard itself sends SC_KEYMENU. It is left out so that only the
        // chosen item is compared, and the Esc case comes out empty.
        for (WPARAM command : Seen.sysCommands)
            if (command != SC_KEYMENU) chosen.push_back(command);
        EXPECT_EQ(chosen, c.commands) << "case with " << c.keys.size() << " keys and '" << c.typed << "'";
    }
}

TEST_F(DialogTest, MoveFromTheSystemMenuFollowsTheArrowKeys)
{
    RECT before{}, after{};
    Then([&] {
        before = WindowRectOf(CurrentDialog);
        headless::PressKey(VK_SPACE, false, false, true);
    });
    // The letter needs an open menu and the arrow keys need a move in progress, so each stage
    // waits for the one before it in a separate step.
    Then([] { headless::TypeText("m"); });
    Then([] {
        headless::PressKey(VK_RIGHT);
        headless::PressKey(VK_RIGHT);
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_RETURN);
    });
    Then([&] { after = WindowRectOf(CurrentDialog); });
    ThenEnd();
    Run(FormDialog);
    // Each arrow key moves the dialog 8 pixels: two to the right make 16 and one down makes 8.
    EXPECT_EQ(after.left - before.left, 16);
    EXPECT_EQ(after.top - before.top, 8);
    // The Enter that ends the move must not also press the dialog's default button.
    EXPECT_TRUE(Seen.commands.empty());
}

// The popup's items, top to bottom inside a one-pixel border: Move, Close, a separator
// of 8 pixels, Switch To.
POINT PopupItemCentre(HWND popup, int item)
{
    const RECT r = WindowRectOf(popup);
    // Items count from 0 with the separator as 2. A popup 64 high gives (64 - 2 - 8) / 3 = 18 for
    // each item; item 1 starts at 19 and item 3 at 1 + 36 + 8 = 45, with centres at 28 and 54.
    // Item 2 has no such centre, and callers do not ask for it.
    const int itemHeight = (r.bottom - r.top - 2 - 8) / 3;
    const int top = r.top + 1 + (item < 3 ? item * itemHeight : 2 * itemHeight + 8);
    return POINT{static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>(top + itemHeight / 2)};
}

TEST_F(DialogTest, TheSystemMenuOpensUnderItsBoxAndAClickChoosesAnEnabledItemOnly)
{
    HWND popup = 0;
    RECT popupRect{}, dialogRect{};
    bool openAfterGreyClick = false;
    Then([&] {
        // The item is made grey before the menu opens, so the popup shows it that way from the
        // start.
        EnableMenuItem(GetSystemMenu(CurrentDialog, FALSE), SC_TASKLIST, MF_BYCOMMAND | MF_GRAYED);
        dialogRect = WindowRectOf(CurrentDialog);
        headless::Click(dialogRect.left + 8, dialogRect.top + 10);
    });
    Then([&] {
        // #32768 is the window class Windows uses for menu popups.
        popup = FindWindow("#32768", nullptr);
        // The step only returns if there is no popup. The dialog then still reaches its ending
        // step, and the assertion after Run reports the failure.
        if (!popup) return;
        popupRect = WindowRectOf(popup);
        const POINT grey = PopupItemCentre(popup, 3);
        headless::Click(grey.x, grey.y);
    });
    Then([&] {
        // Visibility is read before the next click, because choosing Close takes the popup away.
        openAfterGreyClick = popup && IsWindowVisible(popup);
        if (!popup) return;
        const POINT close = PopupItemCentre(popup, 1);
        headless::Click(close.x, close.y);
    });
    ThenEnd();
    Run(FormDialog);
    ASSERT_NE(popup, 0);
    EXPECT_EQ(popupRect.left, dialogRect.left + 4);
    // Below the 4 pixel frame comes the caption, and the popup overlaps its last row by one: with
    // a caption height of 20 it starts 23 below the dialog's top.
    EXPECT_EQ(popupRect.top, dialogRect.top + 4 + GetSystemMetrics(SM_CYCAPTION) - 1);
    EXPECT_TRUE(openAfterGreyClick) << "a grey item does nothing";
    // Close reaches the dialog as a single IDCANCEL, so the earlier click on the grey item added
    // nothing.
    EXPECT_EQ(Seen.commands, (std::vector<WORD>{IDCANCEL}));
    EXPECT_FALSE(IsWindow(popup));
}

// A display may move the keyboard to the menu's popup when it opens: the dialog's focus
// goes, then the popup's comes, apart. The popup was shown without activation and does
// not take it; the dialog stays the active window with its caption dark blue.
TEST_F(DialogTest, TheCaptionStaysActiveWhileTheSystemMenuIsOpen)
{
    HWND popup = 0, active = 0;
    uint32_t caption = 0;
    Then([&] {
        const RECT r = WindowRectOf(CurrentDialog);
        headless::Click(r.left + 8, r.top + 10);
    });
    Then([&] {
        popup = FindWindow("#32768", nullptr);
        // The loss and the gain of focus are injected in separate steps, so the loss is fully
        // handled before any window is known to have the keyboard.
        platform::RawEvent lost;
        lost.kind = platform::RawEventKind::FocusLost;
        lost.window = CurrentDialog;
        headless::Inject(lost);
    });
    Then([&] {
        platform::RawEvent gained;
        gained.kind = platform::RawEventKind::FocusGained;
        gained.window = popup;
        headless::Inject(gained);
    });
    Then([&] {
        active = GetActiveWindow();
        const RECT r = WindowRectOf(CurrentDialog);
        caption = headless::ScreenPixel(r.right - 8, r.top + 12);
        // The menu is closed after the readings, so that it is no longer open when the dialog is
        // ended.
        headless::PressKey(VK_ESCAPE);
    });
    ThenEnd();
    Run(FormDialog);
    // Without a popup the injected gain would have named no window and the checks below would
    // prove nothing.
    ASSERT_NE(popup, 0);
    EXPECT_EQ(active, CurrentDialog);
    EXPECT_EQ(caption, kDarkBlue);
}

TEST_F(DialogTest, AClickOutsideTheSystemMenuClosesItWithoutACommand)
{
    bool closed = false;
    Then([&] {
        const RECT r = WindowRectOf(CurrentDialog);
        headless::Click(r.left + 8, r.top + 10);
    });
    // The point is near the bottom right corner of the screen, far from the popup under the
    // dialog's menu box.
    Then([] { headless::Click(630, 470); });
    // FindWindow returns 0 when no menu popup is left. This is read before the dialog ends, since
    // ending it would take the menu away too.
    Then([&] { closed = FindWindow("#32768", nullptr) == 0; });
    ThenEnd();
    Run(FormDialog);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Seen.commands.empty());
}

}  // namespace
}  // namespace dialog_test
