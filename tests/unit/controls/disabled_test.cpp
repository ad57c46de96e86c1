/*
 * Aims clicks, a drag, typed text and a key press at one disabled control after another and checks
 * that its state stays the same. StateOf boils a control down to one number for comparing; focus,
 * capture and the host's record are checked beside it.
 */
#include "control_fixture.h"

namespace controls_test {
namespace {

constexpr int kControl = 80;

class DisabledTest : public ControlTest {};

// Whatever state a control shows to the program, read before and after the input.
LRESULT StateOf(HWND control, const char* windowClass)
{
    std::string name = windowClass;
    if (name == "BUTTON") return SendMessage(control, BM_GETSTATE, 0, 0);
    // The text length sits above the low word, which holds the selection start. The cast drops the
    // selection end, whose bits would mix with the length.
    if (name == "EDIT") return GetWindowTextLength(control) << 16 | static_cast<WORD>(SendMessage(control, EM_GETSEL, 0, 0));
    if (name == "LISTBOX") return SendMessage(control, LB_GETCURSEL, 0, 0);
    // The lowest bit tells whether the list is down: item 3 with an open list gives 3 * 2 + 1 = 7.
    if (name == "COMBOBOX") return SendMessage(control, CB_GETCURSEL, 0, 0) << 1 | SendMessage(control, CB_GETDROPPEDSTATE, 0, 0);
    return GetScrollPos(control, SB_CTL);
}

TEST_F(DisabledTest, DisabledControlsTakeNoPointerOrKeyboardInput)
{
    struct Kind {
        const char* windowClass;
        DWORD style;
    };
    const Kind kinds[] = {
        {"BUTTON", BS_PUSHBUTTON},    {"BUTTON", BS_AUTOCHECKBOX},         {"BUTTON", BS_AUTORADIOBUTTON},
        {"EDIT", WS_BORDER},          {"SCROLLBAR", SBS_HORZ | WS_TABSTOP}, {"LISTBOX", WS_BORDER | LBS_NOTIFY},
        {"COMBOBOX", CBS_DROPDOWNLIST},
    };
    for (const Kind& kind : kinds) {
        HWND c = Create(kind.windowClass, "Text", kind.style | WS_DISABLED | WS_TABSTOP, 10, 10, 120, 60, kControl);
        // Gives the list and combo boxes an item that stray input could select.
        SendMessage(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
        SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
        SetScrollRange(c, SB_CTL, 0, 10, FALSE);
        Forget();
        LRESULT before = StateOf(c, kind.windowClass);
        Click(c, 5, 5);
        Press(c, 60, 8);
        MoveTo(c, 100, 8);
        Release(c, 100, 8);
        headless::TypeText(" x");
        headless::PressKey(VK_DOWN);
        headless::RunFor(1000);
        SCOPED_TRACE(kind.windowClass);
        EXPECT_NE(GetFocus(), c);
        EXPECT_NE(GetCapture(), c);
        EXPECT_EQ(StateOf(c, kind.windowClass), before);
        EXPECT_TRUE(CodesFrom(kControl).empty());
        EXPECT_TRUE(Scrolls().empty());
        // Makes room for the next kind, which uses the same place and id.
        DestroyWindow(c);
    }
}

}  // namespace
}  // namespace controls_test
