// A dialog from a template: its focus at the start, its place and owner, its end, and
// the loop that keeps other windows running.
#include "tests/unit/dialog/dialog_fixture.h"

#include "platform/include/platform_testing.h"

namespace dialog_test {
namespace {

// Runs modal dialogs from a resource template and checks what they do to focus, placement, owner,
// timers and painting. A test queues its steps with Then, ThenWait and ThenEnd before it starts
// the dialog, since the starting call does not return until the dialog has ended. Whatever needs a
// live dialog is therefore read inside a step into a local variable and checked afterwards.
// OwnerTicks is shared by the owner windows of all tests, so a test that counts ticks sets it to
// zero first.
int OwnerTicks = 0;

LRESULT OWNERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) ++OwnerTicks;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The result of RegisterClass is not looked at, so a later call that finds the class already
// registered still creates its window. The caption sets the client area's origin apart from the
// window's corner, which lets a dialog placed from the wrong one show up.
HWND MakeOwner(HINSTANCE instance)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = OWNERPROC;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "DialogTestOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("DialogTestOwner", "Owner", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 30,
                              400, 300, 0, 0, instance, nullptr);
    SetActiveWindow(owner);
    return owner;
}

TEST_F(DialogTest, InitialFocusFollowsTheInitDialogResult)
{
    struct Case {
        BOOL result;
        int procedureFocus;   // what the procedure focuses itself
        int disabled;         // a control the procedure disables first
        int expected;
    };
    // The last two rows differ in the result alone: the procedure focuses HelpButton in both, TRUE
    // moves the focus to NameEdit and FALSE leaves it.
    const Case cases[] = {
        {TRUE, 0, 0, NameEdit},            // the first tab stop; the label before it is none
        {TRUE, 0, NameEdit, CheckBox},     // a disabled tab stop is passed over
        {TRUE, HelpButton, 0, NameEdit},   // TRUE overrides what the procedure chose
        {FALSE, HelpButton, 0, HelpButton},
    };
    for (const Case& c : cases) {
        Seen = Record{};
        Seen.initResult = c.result;
        Seen.focusOnInit = c.procedureFocus;
        Seen.disableOnInit = c.disabled;
        int focus = 0;
        Then([&] { focus = FocusId(); });
        ThenEnd(3);
        EXPECT_EQ(Run(FormDialog), 3);
        EXPECT_EQ(focus, c.expected) << "result " << c.result << ", procedure focus " << c.procedureFocus;
    }
}

TEST_F(DialogTest, InitDialogCarriesTheParameterAndTheFirstTabStop)
{
    HWND candidate = 0;
    // The handle has to be looked up while the dialog is up; afterwards it still serves for
    // comparison with the one recorded at WM_INITDIALOG.
    Then([&] { candidate = Item(NameEdit); });
    ThenEnd();
    Run(FormDialog, 0, 0x12345678);
    EXPECT_EQ(Seen.initParam, 0x12345678);
    EXPECT_EQ(Seen.initFocusCandidate, candidate);
}

TEST_F(DialogTest, ControlsAreMadeInTemplateOrderWithTheirIdsTextsAndFont)
{
    std::vector<int> ids;
    std::string labelText;
    // With no children at all sameFont would stay true; the comparison of ids catches that case.
    bool sameFont = true, visible = true;
    Then([&] {
        for (HWND c = GetWindow(CurrentDialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            ids.push_back(GetDlgCtrlID(c));
            sameFont = sameFont && SendMessage(c, WM_GETFONT, 0, 0) == SendMessage(CurrentDialog, WM_GETFONT, 0, 0);
        }
        labelText = TextOf(Item(NameLabel));
        visible = IsWindowVisible(CurrentDialog);
    });
    ThenEnd();
    Run(FormDialog);
    std::vector<int> expected;
    for (const auto& item : FormItems) expected.push_back(item.id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(labelText, "&Name:");
    EXPECT_TRUE(sameFont);
    EXPECT_TRUE(visible) << "a dialog without WS_VISIBLE is shown after WM_INITDIALOG";
}

TEST_F(DialogTest, TemplateUnitsPlaceTheClientAreaFromTheOwnersClientArea)
{
    HWND owner = MakeOwner(Module);
    POINT ownerOrigin{0, 0};
    ClientToScreen(owner, &ownerOrigin);
    RECT expected{}, client{}, item{}, itemExpected{};
    POINT clientOrigin{0, 0};
    Then([&] {
        // Position and far corner in dialog units: origin 10,10 and a client area of 140 by 96.
        // Both corners are mapped first and subtracted later, in pixels.
        expected = {10, 10, 150, 106};
        MapDialogRect(CurrentDialog, &expected);
        GetClientRect(CurrentDialog, &client);
        ClientToScreen(CurrentDialog, &clientOrigin);
        GetWindowRect(Item(NameEdit), &item);
        // This converts the top left corner alone; right and bottom stay in screen coordinates and
        // are not compared.
        ScreenToClient(CurrentDialog, reinterpret_cast<POINT*>(&item.left));
        itemExpected = {36, 4, 36, 4};
        MapDialogRect(CurrentDialog, &itemExpected);
    });
    ThenEnd();
    Run(FormDialog, owner);
    EXPECT_EQ(clientOrigin.x, ownerOrigin.x + expected.left);
    EXPECT_EQ(clientOrigin.y, ownerOrigin.y + expected.top);
    EXPECT_EQ(client.right, expected.right - expected.left);
    EXPECT_EQ(client.bottom, expected.bottom - expected.top);
    EXPECT_EQ(item.left, itemExpected.left);
    EXPECT_EQ(item.top, itemExpected.top);
}

// Four horizontal units are the average width of the 52 letters, eight vertical units
// the character height, both of the template's font.
TEST_F(DialogTest, DialogUnitsComeFromTheTemplateFont)
{
    // 400 by 800 units are a hundred base widths by a hundred base heights, so a small error in
    // either base unit shows a hundredfold.
    RECT units{0, 0, 400, 800};
    LOGFONT lf{};
    TEXTMETRIC tm{};
    int letters = 0;
    Then([&] {
        MapDialogRect(CurrentDialog, &units);
        HFONT font = static_cast<HFONT>(SendMessage(CurrentDialog, WM_GETFONT, 0, 0));
        GetObject(font, sizeof lf, &lf);
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, font);
        GetTextMetrics(dc, &tm);
        letters = LOWORD(GetTextExtent(dc, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52));
        // The font belongs to the dialog, so it is taken out of the DC and not deleted here.
        SelectObject(dc, old);
        DeleteDC(dc);
    });
    ThenEnd();
    Run(FormDialog);
    // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign asks for character height rather than
    // cell height.
    EXPECT_EQ(lf.lfHeight, -11) << "8 points at 96 dots per inch";
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    // Adding 26, half of 52, rounds the average to the nearest pixel: 290 pixels of letters give
    // 316 / 52 = 6, where plain division would give 5.
    EXPECT_EQ(units.right, 100 * ((letters + 26) / 52));
    EXPECT_EQ(units.bottom, 100 * tm.tmHeight);
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndActiveAfterIt)
{
    HWND owner = MakeOwner(Module);
    bool ownerEnabled = true;
    HWND active = 0;
    Then([&] {
        ownerEnabled = IsWindowEnabled(owner);
        active = GetActiveWindow();
    });
    ThenEnd(9);
    EXPECT_EQ(Run(FormDialog, owner), 9);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(active, CurrentDialog);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_FALSE(IsWindow(CurrentDialog)) << "the dialog is destroyed when its loop ends";
}

TEST_F(DialogTest, EndDialogInsideInitDialogEndsWithoutWaiting)
{
    // No step is queued: the procedure ends the dialog itself, and its value must still come back
    // as the result.
    Seen.endOnInit = 42;
    EXPECT_EQ(Run(FormDialog), 42);
    EXPECT_FALSE(IsWindow(CurrentDialog));
}

TEST_F(DialogTest, AMissingTemplateCannotBeMade)
{
    const size_t windows = platform_testing::LiveWindows();
    EXPECT_EQ(DialogBox(Module, MAKEINTRESOURCE(999), 0, TESTDIALOGPROC), -1);
    EXPECT_EQ(platform_testing::LiveWindows(), windows);
}

TEST_F(DialogTest, TimerTicksReachAnotherWindowWhileTheDialogIsUp)
{
    OwnerTicks = 0;
    HWND owner = MakeOwner(Module);
    // Without a callback the ticks arrive as WM_TIMER messages, so OWNERPROC counts them if the
    // dialog's own loop dispatches messages for other windows too. Being disabled keeps input from
    // the owner, not timers.
    SetTimer(owner, 1, 50, nullptr);
    ThenWait(5);
    ThenEnd();
    Run(FormDialog, owner);
    EXPECT_EQ(OwnerTicks, 5);
}

constexpr UINT kAskAnswer = WM_USER + 50;

// Answers kAskAnswer through DWL_MSGRESULT, and WM_CTLCOLOR with its own brush.
BOOL ANSWERINGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // The queued steps find the dialog through CurrentDialog, so this procedure has to set it as
    // well.
    case WM_INITDIALOG: CurrentDialog = hDlg; return TRUE;
    // TRUE tells the dialog manager that the message was handled; the value the sender gets is the
    // one stored in DWL_MSGRESULT.
    case kAskAnswer: SetWindowLong(hDlg, DWL_MSGRESULT, 1234); return TRUE;
    case WM_CTLCOLOR:
        // WM_CTLCOLOR is an exception: the brush is the return value itself. FALSE for the other
        // kinds leaves them their default colours.
        if (HIWORD(lParam) == CTLCOLOR_DLG) return static_cast<BOOL>(GetStockObject(BLACK_BRUSH));
        return FALSE;
    default: return FALSE;
    }
}

TEST_F(DialogTest, AProcedureAnswersThroughDwlMsgResultAndColoursTheBackground)
{
    // The starting values differ from the expected ones, so an answer that was not fetched fails
    // the test.
    LRESULT answer = 0, unanswered = 1;
    uint32_t background = 0;
    Then([&] {
        answer = SendMessage(CurrentDialog, kAskAnswer, 0, 0);
        unanswered = SendMessage(CurrentDialog, kAskAnswer + 1, 0, 0);
        RECT r;
        GetWindowRect(Item(IDOK), &r);
        // Two pixels outside the button's corner lies the dialog's own background.
        background = headless::ScreenPixel(r.left - 2, r.top - 2);
        EndDialog(CurrentDialog, 0);
    });
    RunModal([&] { return DialogBox(Module, MAKEINTRESOURCE(FormDialog), 0, ANSWERINGPROC); });
    EXPECT_EQ(answer, 1234);
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(background, 0x000000u) << "WM_CTLCOLOR with CTLCOLOR_DLG gives the dialog's background";
}

TEST_F(DialogTest, TheDialogBackgroundIsWhite)
{
    uint32_t background = 0;
    Then([&] {
        RECT r;
        GetWindowRect(Item(IDOK), &r);
        background = headless::ScreenPixel(r.left - 2, r.top - 2);
    });
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(background, 0xFFFFFFu);
}

TEST_F(DialogTest, NothingIsLeftBehindWhenTheDialogEnds)
{
    // The counts are compared with those before the run, not with zero, since other objects may
    // already be alive.
    const size_t windows = platform_testing::LiveWindows();
    const size_t gdi = platform_testing::LiveGdiObjects();
    ThenEnd();
    Run(FormDialog);
    EXPECT_EQ(platform_testing::LiveWindows(), windows);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), gdi);
}

}  // namespace
}  // namespace dialog_test
