/*
 * Checks buttons at two levels. First the pure step function StepButton, which maps a phase and an
 * event to the next phase and its effects, is held against a full table. Then real button windows,
 * made with the fixture's Create, are driven by pointer, keyboard and messages. Their behaviour is
 * judged by the state they report, the notification codes their parent receives and the pixels
 * they draw. Codes add up over a test until Forget clears them, so expected counts are running
 * totals.
 */
#include <set>
#include <utility>

#include "control_fixture.h"
#include "platform/user/controls/button_state.h"

namespace controls_test {
namespace {

using platform::controls::ButtonEvent;
using platform::controls::ButtonPhase;
using platform::controls::ButtonStep;
using platform::controls::HighlightChange;
using platform::controls::StepButton;

// The id the notifications are filtered by. A second control in the same test needs another id, or
// its codes would be mixed in.
constexpr int kButton = 40;

// The table of button_state.h, row for row.
struct Row {
    // Phase and event are the input; the remaining fields are what StepButton should return for
    // them.
    ButtonPhase phase;
    ButtonEvent event;
    ButtonPhase next;
    HighlightChange highlight;
    bool takeCapture, releaseCapture, click;
};
using P = ButtonPhase;
using E = ButtonEvent;
using H = HighlightChange;
// Capture is taken by a mouse press alone, and each way out of the two mouse phases gives it back;
// the key phase has none to release. A click needs a release inside or the space bar coming up. A
// release inside clicks even from MouseOutside, so the result does not depend on a move having
// been seen first.
const Row kTable[] = {
    {P::Idle, E::PressInside, P::Mouse, H::On, true, false, false},
    {P::Idle, E::SpaceDown, P::Key, H::On, false, false, false},
    {P::Mouse, E::MoveOutside, P::MouseOutside, H::Off, false, false, false},
    {P::MouseOutside, E::MoveInside, P::Mouse, H::On, false, false, false},
    {P::Mouse, E::ReleaseInside, P::Idle, H::Off, false, true, true},
    {P::MouseOutside, E::ReleaseInside, P::Idle, H::Off, false, true, true},
    {P::Mouse, E::ReleaseOutside, P::Idle, H::Off, false, true, false},
    {P::MouseOutside, E::ReleaseOutside, P::Idle, H::Off, false, true, false},
    {P::Key, E::SpaceUp, P::Idle, H::Off, false, false, true},
    {P::Mouse, E::Cancel, P::Idle, H::Off, false, true, false},
    {P::MouseOutside, E::Cancel, P::Idle, H::Off, false, true, false},
    {P::Key, E::Cancel, P::Idle, H::Off, false, false, false},
};

// The first loop checks the listed pairs and notes them; the second goes through the remaining
// ones and expects no change from them.
TEST(ButtonStateTable, EveryRowOfTheTableAndNothingElseChangesTheButton)
{
    std::set<std::pair<P, E>> listed;
    for (const Row& row : kTable) {
        ButtonStep step = StepButton(row.phase, row.event);
        SCOPED_TRACE(::testing::Message() << "phase " << int(row.phase) << " event " << int(row.event));
        EXPECT_EQ(step.next, row.next);
        EXPECT_EQ(step.highlight, row.highlight);
        EXPECT_EQ(step.takeCapture, row.takeCapture);
        EXPECT_EQ(step.releaseCapture, row.releaseCapture);
        EXPECT_EQ(step.click, row.click);
        listed.insert({row.phase, row.event});
    }
    // These lists are written by hand, so a new phase or event has to be added here to be covered.
    // They make 4 * 8 = 32 pairs; the table takes 12, which leaves 20 that must do nothing.
    for (P phase : {P::Idle, P::Mouse, P::MouseOutside, P::Key})
        for (E event : {E::PressInside, E::MoveInside, E::MoveOutside, E::ReleaseInside, E::ReleaseOutside,
                        E::SpaceDown, E::SpaceUp, E::Cancel}) {
            if (listed.count({phase, event})) continue;
            ButtonStep step = StepButton(phase, event);
            SCOPED_TRACE(::testing::Message() << "phase " << int(phase) << " event " << int(event));
            EXPECT_EQ(step.next, phase);
            EXPECT_EQ(step.highlight, H::Keep);
            EXPECT_FALSE(step.takeCapture || step.releaseCapture || step.click);
        }
}

class ButtonTest : public ControlTest {
protected:
    // BM_GETSTATE packs the check state, the highlight and the focus into one value, so the
    // highlight bit has to be masked out.
    bool Highlighted(HWND b) { return SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004; }
    // Counts only BN_CLICKED, so other codes from the same button do not disturb the total.
    int Clicks() const
    {
        int n = 0;
        for (WORD code : CodesFrom(kButton)) n += code == BN_CLICKED;
        return n;
    }
};

// The same table, walked with the real pointer and keyboard on a push button.
TEST_F(ButtonTest, PushButtonFollowsThePointerAndTheSpaceBarAsTheTableSays)
{
    HWND b = Create("BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 60, 24, kButton);
    // The state expected after act has run; clicks is the total since the start of the test, not
    // the clicks of this step.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool highlighted, captured;
        int clicks;
    };
    // The order matters, as each step starts from the state the one before left. The button is 60
    // by 24, so x = 100 lies to its right and y = 60 below it. When the focus leaves with the
    // space bar down, the press is dropped, and letting the key up afterwards must not count as a
    // click.
    const Step steps[] = {
        {"press inside", [&] { Press(b, 5, 5); }, true, true, 0},
        {"move outside", [&] { MoveTo(b, 100, 5); }, false, true, 0},
        {"move back inside", [&] { MoveTo(b, 30, 12); }, true, true, 0},
        {"release inside", [&] { Release(b, 30, 12); }, false, false, 1},
        {"press again", [&] { Press(b, 5, 5); }, true, true, 1},
        {"move outside", [&] { MoveTo(b, 5, 60); }, false, true, 1},
        {"release outside", [&] { Release(b, 5, 60); }, false, false, 1},
        {"space down", [&] { headless::KeyDown(VK_SPACE); Run(); }, true, false, 1},
        {"space up", [&] { headless::KeyUp(VK_SPACE); Run(); }, false, false, 2},
        {"space down again", [&] { headless::KeyDown(VK_SPACE); Run(); }, true, false, 2},
        {"focus leaves", [&] { Focus(host_); }, false, false, 2},
        {"space up elsewhere", [&] { headless::KeyUp(VK_SPACE); Run(); }, false, false, 2},
    };
    for (const Step& s : steps) {
        s.act();
        SCOPED_TRACE(s.what);
        EXPECT_EQ(Highlighted(b), s.highlighted);
        EXPECT_EQ(GetCapture() == b, s.captured);
        EXPECT_EQ(Clicks(), s.clicks);
    }
}

TEST_F(ButtonTest, ClickTakesTheFocusAndNotifiesWithTheButtonInTheLowWord)
{
    HWND b = Create("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 60, 24, kButton);
    Click(b, 20, 10);
    EXPECT_EQ(GetFocus(), b);
    // Compares the whole list, so a second notification for the same click would fail as well.
    ASSERT_EQ(CodesFrom(kButton), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0008, 0x0008);   // focus bit
}

TEST_F(ButtonTest, AutoCheckBoxTogglesOnClickAndSpaceWhilePlainCheckBoxOnlyNotifies)
{
    HWND automatic = Create("BUTTON", "&Auto", BS_AUTOCHECKBOX, 10, 10, 100, 16, kButton);
    HWND plain = Create("BUTTON", "Plain", BS_CHECKBOX, 10, 40, 100, 16, kButton + 1);
    // The click also gives the box the focus, which is why the space bar pressed next reaches it.
    Click(automatic, 5, 8);
    EXPECT_EQ(SendMessage(automatic, BM_GETCHECK, 0, 0), BST_CHECKED);
    headless::PressKey(VK_SPACE);
    Run();
    EXPECT_EQ(SendMessage(automatic, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(CodesFrom(kButton), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));

    // A plain check box leaves its state to the program: the parent is told about the click, but
    // the check stays as it was.
    Click(plain, 5, 8);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(CodesFrom(kButton + 1), std::vector<WORD>{BN_CLICKED});

    // The program's own BM_SETCHECK sets the state without a notification.
    Forget();
    SendMessage(automatic, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(automatic, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(CodesFrom(kButton).empty());
}

// A group runs from a control with WS_GROUP up to the next one that has it, so A, B and C form one
// and Other starts the second.
TEST_F(ButtonTest, AutoRadioButtonUnchecksTheOthersOfItsGroupOnly)
{
    HWND a = Create("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 80, 16, 1);
    HWND b = Create("BUTTON", "B", BS_AUTORADIOBUTTON, 10, 30, 80, 16, 2);
    HWND c = Create("BUTTON", "C", BS_AUTORADIOBUTTON, 10, 50, 80, 16, 3);
    HWND other = Create("BUTTON", "Other", BS_AUTORADIOBUTTON | WS_GROUP, 10, 80, 80, 16, 4);
    // One button is checked in each group beforehand; the click on C has to clear A and leave
    // Other alone.
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    Click(c, 5, 8);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(c, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(ButtonTest, ClickInsideAGroupBoxReachesTheCheckBoxItFrames)
{
    // Made first, the group box lies above the check box, as in a dialog template.
    HWND group = Create("BUTTON", "Options", BS_GROUPBOX, 5, 5, 200, 60, 7);
    // The check box lies wholly within the group box's rectangle, so a click on it hits both
    // windows. The group box has to let it through, and must not send a notification of its own.
    HWND check = Create("BUTTON", "Inside", BS_AUTOCHECKBOX, 15, 25, 100, 16, kButton);
    Click(check, 5, 8);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(CodesFrom(kButton), std::vector<WORD>{BN_CLICKED});
    EXPECT_TRUE(CodesFrom(7).empty());
    EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ButtonTest, StyleSwitchMakesTheDefaultButtonAndItsHeavierOutline)
{
    // The empty caption keeps text out of the sampled pixels, which lie on the left edge at half
    // height.
    HWND b = Create("BUTTON", "", BS_PUSHBUTTON, 10, 10, 40, 20, kButton);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(Pixel(b, 0, 10), 0x000000u);   // the one-pixel black outline
    EXPECT_EQ(Pixel(b, 1, 10), 0xFFFFFFu);   // then the white highlight
    // TRUE asks for a redraw, so the new outline can be read from the screen straight away.
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // The dialog code changes along with the style; dialog handling uses it to find which button
    // is the default.
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Pixel(b, 0, 10), 0x000000u);
    EXPECT_EQ(Pixel(b, 1, 10), 0x000000u);   // two pixels of outline
    EXPECT_EQ(Pixel(b, 2, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(b, 0, 0), 0xFFFFFFu);    // the outline's corners stay open
}

TEST_F(ButtonTest, PressedButtonIsDrawnSunken)
{
    HWND b = Create("BUTTON", "", BS_PUSHBUTTON, 10, 10, 40, 20, kButton);
    EXPECT_EQ(Pixel(b, 1, 1), 0xFFFFFFu);     // highlight at the top left
    // The button is 40 by 20, so its last column is 39 and its last row 19; this point is just
    // inside the outline.
    EXPECT_EQ(Pixel(b, 38, 18), 0x808080u);   // shadow at the bottom right
    // Sets the highlight directly, with no pointer or capture involved, so only the drawing is
    // tested. The shadow moves to the top left, and the bottom right loses its own.
    SendMessage(b, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(Pixel(b, 1, 1), 0x808080u);
    EXPECT_EQ(Pixel(b, 38, 18), 0xC0C0C0u);
}

TEST_F(ButtonTest, CheckedBoxShowsAnXInAWhiteSquare)
{
    // The control is 13 pixels high, rows 0 to 12, so 6 is the middle one, where the two strokes
    // of the X cross.
    HWND b = Create("BUTTON", "", BS_AUTOCHECKBOX, 10, 10, 40, 13, kButton);
    EXPECT_EQ(Pixel(b, 0, 0), 0x000000u);
    EXPECT_EQ(Pixel(b, 6, 6), 0xFFFFFFu);
    SendMessage(b, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(Pixel(b, 6, 6), 0x000000u);    // the crossing of the X
    EXPECT_EQ(Pixel(b, 2, 2), 0x000000u);
    // Above the crossing, between the strokes, the square stays white; this tells an X from a
    // filled box.
    EXPECT_EQ(Pixel(b, 6, 2), 0xFFFFFFu);
}

}  // namespace
}  // namespace controls_test
