// Message boxes: the button that Enter, Esc, a letter or a click answers with, the
// caption, the layout and the beep.
#include "tests/unit/dialog/dialog_fixture.h"

namespace dialog_test {
namespace {

// The box is found as the active window, so this and BoxButton are meaningful only inside a queued
// step, while a box is up and active.
HWND BoxWindow() { return GetActiveWindow(); }
HWND BoxButton(int id) { return GetDlgItem(BoxWindow(), id); }

class MessageBoxTest : public DialogTest {
protected:
    // MessageBox returns only once the box is answered, so the step that answers it must be queued
    // with Then before Show is called.
    int Show(UINT type, const char* text = "Something happened.", const char* caption = "Caption", HWND owner = 0)
    {
        return RunModal([&] { return MessageBox(owner, text, caption, type); });
    }
};

TEST_F(MessageBoxTest, KeysAnswerWithTheButtonTheyStandFor)
{
    struct Case {
        UINT type;
        std::function<void()> press;
        int result;
    };
    auto enter = [] { headless::PressKey(VK_RETURN); };
    auto esc = [] { headless::PressKey(VK_ESCAPE); };
    // The last case starts on Cancel, the second button; Tab wraps round to Retry and Enter
    // presses it. The letter cases cover both a plain letter and one with Alt held.
    const Case cases[] = {
        {MB_OK, enter, IDOK},
        {MB_OK, esc, IDOK},   // a lone OK is also the way out
        {MB_OKCANCEL, enter, IDOK},
        {MB_OKCANCEL, esc, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, enter, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, enter, IDCANCEL},
        {MB_YESNO, [] { headless::TypeText("n"); }, IDNO},
        {MB_ABORTRETRYIGNORE, [] { headless::PressKey('R', false, false, true); }, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, [] { headless::PressKey(VK_TAB); headless::PressKey(VK_RETURN); }, IDRETRY},
    };
    for (const Case& c : cases) {
        // This one step has to answer the box, since nothing else in the loop closes it.
        Then(c.press);
        EXPECT_EQ(Show(c.type), c.result) << "type " << std::hex << c.type;
    }
}

TEST_F(MessageBoxTest, WithoutCancelEscAndCloseDoNothing)
{
    bool stillOpen = false, closeGreyed = false;
    // Esc and Alt+F4 are separate steps, each given to a box that has already dealt with what came
    // before.
    Then([] { headless::PressKey(VK_ESCAPE); });
    Then([] { headless::PressKey(VK_F4, false, false, true); });
    Then([&] {
        // Finding a Yes button in the active window shows that it is still this box and not some
        // other window.
        stillOpen = IsWindowVisible(BoxWindow()) && BoxButton(IDYES) != 0;
        // With no Cancel button there is no answer for closing to give, so the system menu's Close
        // item has to be grey.
        closeGreyed = GetMenuState(GetSystemMenu(BoxWindow(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED;
        // The box is answered last, after the checks, because it is gone once the letter is
        // handled.
        headless::TypeText("y");
    });
    EXPECT_EQ(Show(MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(closeGreyed);
}

TEST_F(MessageBoxTest, AClickOnAButtonAnswersWithIt)
{
    Then([] {
        // The button's place depends on the box's size and text, so it is looked up while the box
        // is open.
        const POINT at = CentreOf(BoxButton(IDCANCEL));
        headless::Click(at.x, at.y);
    });
    EXPECT_EQ(Show(MB_OKCANCEL), IDCANCEL);
}

TEST_F(MessageBoxTest, TheCaptionIsTheGivenTextOrError)
{
    std::string given, fallback;
    Then([&] {
        // The caption must be read before Enter is pressed, since the answer destroys the window.
        given = TextOf(BoxWindow());
        headless::PressKey(VK_RETURN);
    });
    Show(MB_OK, "text", "Saver Error");
    Then([&] {
        fallback = TextOf(BoxWindow());
        headless::PressKey(VK_RETURN);
    });
    Show(MB_OK, "text", nullptr);
    EXPECT_EQ(given, "Saver Error");
    EXPECT_EQ(fallback, "Error");
}

TEST_F(MessageBoxTest, ABoxWithAnIconBeepsAndOneWithoutDoesNot)
{
    // The beep counter is a running total that other tests may have raised, so only differences
    // are compared.
    const int start = headless::BeepCount();
    Then([] { headless::PressKey(VK_RETURN); });
    Show(MB_OK);
    const int afterPlain = headless::BeepCount();
    Then([] { headless::PressKey(VK_RETURN); });
    Show(MB_OK | MB_ICONHAND);
    EXPECT_EQ(afterPlain, start);
    EXPECT_EQ(headless::BeepCount(), afterPlain + 1);
}

// The rectangles are in screen coordinates and can be compared with each other directly. A box
// without an icon leaves icon empty.
struct Layout {
    RECT box{}, icon{}, text{};
    std::vector<RECT> buttons;
    int textLines = 0;
};

// Must be called while the box is open. The buttons come back in the order of buttonIds, whatever
// their order in the window, and callers index them that way.
Layout Measure(HWND box, const std::vector<int>& buttonIds)
{
    Layout l;
    GetWindowRect(box, &l.box);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16];
        GetClassName(c, cls, sizeof cls);
        const DWORD style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
        // The low four bits of the style tell the kind of static control, which separates the icon
        // from the text. Class names are compared without regard to case, as Windows does.
        if (lstrcmpi(cls, "STATIC") == 0 && (style & 0x0F) == SS_ICON) GetWindowRect(c, &l.icon);
        else if (lstrcmpi(cls, "STATIC") == 0) GetWindowRect(c, &l.text);
    }
    for (int id : buttonIds) {
        RECT r;
        GetWindowRect(GetDlgItem(box, id), &r);
        l.buttons.push_back(r);
    }
    TEXTMETRIC tm{};
    HDC dc = GetDC(box);
    GetTextMetrics(dc, &tm);
    ReleaseDC(box, dc);
    // Whole-number division drops a part line: a control 32 pixels high with lines of 16 gives 2.
    // A zero line height gives 0 instead of a division by zero.
    l.textLines = tm.tmHeight ? (l.text.bottom - l.text.top) / tm.tmHeight : 0;
    return l;
}

TEST_F(MessageBoxTest, TheIconSitsLeftOfTheTextAndTheButtonsAreCentredBelow)
{
    Layout l;
    Then([&] {
        l = Measure(BoxWindow(), {IDOK, IDCANCEL});
        headless::PressKey(VK_RETURN);
    });
    Show(MB_OKCANCEL | MB_ICONEXCLAMATION, "First line.\nSecond line.");
    EXPECT_EQ(l.icon.right - l.icon.left, 32);
    EXPECT_LT(l.icon.right, l.text.left);
    EXPECT_EQ(l.textLines, 2) << "the line break makes two lines";
    // Either the text or the icon may reach lower, so the buttons must clear whichever does.
    const int textBottom = std::max(l.text.bottom, l.icon.bottom);
    EXPECT_GT(l.buttons[0].top, textBottom);
    EXPECT_EQ(l.buttons[0].top, l.buttons[1].top);
    const int leftGap = l.buttons[0].left - l.box.left, rightGap = l.box.right - l.buttons[1].right;
    // One pixel of difference is allowed, because an odd amount of spare width cannot be halved
    // evenly.
    EXPECT_LE(std::abs(leftGap - rightGap), 1) << "the buttons are centred";
    // 320 and 240 are the middle of a 640 by 480 screen, so the check holds only for a display of
    // that size.
    const int centreX = (l.box.left + l.box.right) / 2, centreY = (l.box.top + l.box.bottom) / 2;
    EXPECT_LE(std::abs(centreX - 320), 1) << "the box is centred on the screen";
    EXPECT_LE(std::abs(centreY - 240), 1);
}

TEST_F(MessageBoxTest, LongTextWrapsWithinFiveEighthsOfTheScreen)
{
    std::string text;
    // Forty words of five characters make 200 characters, too wide for one line within the limit
    // of 640 * 5 / 8 = 400 pixels.
    for (int i = 0; i < 40; ++i) text += "word ";
    Layout l;
    Then([&] {
        l = Measure(BoxWindow(), {IDOK});
        headless::PressKey(VK_RETURN);
    });
    Show(MB_OK, text.c_str());
    EXPECT_LE(l.box.right - l.box.left, 640 * 5 / 8);
    EXPECT_GE(l.textLines, 2);
}

// The text control is as wide as the widest line, up to the wrapping width: a short
// message gives a narrow box, whatever the screen's width, and a long one wraps.
TEST_F(MessageBoxTest, TheBoxIsSizedToItsTextWithinTheScreen)
{
    std::string paragraph;
    for (int i = 0; i < 40; ++i) paragraph += "word ";
    struct Case {
        std::string text;
        std::string widest;   // the line the text control must be as wide as; empty: it wraps
    };
    // The cases cover a single line, an empty line between two others, a carriage return and line
    // feed as one break with a tab to expand, and a text with no break that must wrap.
    const Case cases[] = {
        {"Short.", "Short."},
        {"First line.\n\nThe second and longer line.", "The second and longer line."},
        {"Line\r\nA tab\there", "A tab\there"},
        {paragraph, ""},
    };
    for (const Case& c : cases) {
        Layout l;
        int widest = 0;
        Then([&] {
            l = Measure(BoxWindow(), {IDOK});
            HDC dc = GetDC(BoxWindow());
            // The box's own font must be selected, or the measured width would not be comparable
            // with the text control's.
            HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(BoxWindow(), WM_GETFONT, 0, 0)));
            RECT line{0, 0, 0, 0};
            // DT_CALCRECT draws nothing and only sets the rectangle. Tabs are expanded and an
            // ampersand counts as a character, so the width is that of the text as shown. For the
            // wrapping case the result is not used.
            DrawText(dc, c.widest.c_str(), -1, &line, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
            widest = line.right;
            SelectObject(dc, old);
            ReleaseDC(BoxWindow(), dc);
            headless::PressKey(VK_RETURN);
        });
        Show(MB_OK | MB_ICONEXCLAMATION, c.text.c_str(), "Box");
        const int boxWidth = l.box.right - l.box.left;
        EXPECT_LE(boxWidth, 640 * 5 / 8) << c.text;
        if (c.widest.empty()) {
            EXPECT_GE(l.textLines, 2) << "the paragraph wraps";
            // The limit is 400, so a wrapped box must be at least 384 wide: breaking at a word may
            // leave a little unused. An unwrapped one must stay under 360, clearly short of the
            // limit.
            EXPECT_GE(boxWidth, 640 * 5 / 8 - 16) << "a wrapped text uses the wrapping width";
        } else {
            EXPECT_EQ(l.text.right - l.text.left, widest) << c.text;
            EXPECT_LT(boxWidth, 640 * 5 / 8 - 40) << c.text;
        }
    }
}

TEST_F(MessageBoxTest, AnOwnedBoxDisablesItsOwnerUntilItIsAnswered)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = Module;
    wc.lpszClassName = "BoxOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("BoxOwner", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                              Module, nullptr);
    SetActiveWindow(owner);
    // Starts true so that only a reading taken while the box is up can make the later check pass.
    bool enabledDuring = true;
    Then([&] {
        enabledDuring = IsWindowEnabled(owner);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Show(MB_OK, "text", "caption", owner), IDOK);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

}  // namespace
}  // namespace dialog_test
