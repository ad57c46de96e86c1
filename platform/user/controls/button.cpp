// BUTTON: push and default push buttons, check boxes (plain, automatic, three-state),
// radio buttons (plain and automatic) and group boxes.
#include <algorithm>

#include "platform/user/controls/button_state.h"
#include "platform/user/controls/control_common.h"
#include "platform/user/controls/face.h"

namespace platform::controls {
namespace {

// BM_GETSTATE bits beside the check state.
constexpr LRESULT kStateHighlight = 0x0004;
constexpr LRESULT kStateFocus = 0x0008;
// Side of the box in pixels; a lower control gets a smaller box.
constexpr int kCheckBoxSize = 13;
constexpr int kGroupTitleIndent = 8;

// One entry per button, made at WM_CREATE and dropped at WM_NCDESTROY. The highlight is kept apart
// from the phase because BM_SETSTATE may change the look without any press. check is 0, 1 or, for
// the three-state kinds, 2.
struct ButtonState {
    HFONT font = 0;
    ButtonPhase phase = ButtonPhase::Idle;
    bool highlighted = false;
    bool focused = false;
    UINT check = BST_UNCHECKED;
};

StateTable<ButtonState> Buttons;

// The kind is a number in the low four bits; flags such as BS_LEFTTEXT lie above them and would
// spoil a comparison of the whole style.
DWORD ButtonKind(HWND hwnd) { return StyleOf(hwnd) & 0x0F; }

bool IsPushKind(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }
bool IsCheckKind(DWORD kind) { return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE; }
bool IsRadioKind(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Limits the value to what the kind can show: 2 sent to a plain check box is stored as 1, to a
// three-state box as 2. Push buttons and group boxes ignore it. The parent is not notified, so a
// program may set checks without causing a click.
void SetCheck(HWND hwnd, ButtonState& state, UINT check)
{
    DWORD kind = ButtonKind(hwnd);
    if (!IsCheckKind(kind) && !IsRadioKind(kind)) return;
    UINT most = (kind == BS_3STATE || kind == BS_AUTO3STATE) ? 2 : 1;
    check = std::min(check, most);
    if (state.check == check) return;
    state.check = check;
    Redraw(hwnd);
}

// Automatic radio buttons uncheck the other automatic radio buttons of their group: the
// siblings from the last WS_GROUP at or before this one up to the next WS_GROUP.
void UncheckGroupSiblings(HWND hwnd)
{
    // For radio buttons A (WS_GROUP), B, C and then D (WS_GROUP), a click on C walks back to A,
    // clears A and B, and stops at D. Without any WS_GROUP the walk ends at the first sibling.
    HWND first = hwnd;
    while (!(StyleOf(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous) break;
        first = previous;
    }
    for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        // The first window usually carries WS_GROUP itself, so it must not end the loop.
        if (sibling != first && (StyleOf(sibling) & WS_GROUP)) break;
        // The table lookup comes first because the low style bits of another control class have
        // other meanings and could equal this kind by chance.
        if (sibling != hwnd && Buttons.Find(sibling) && ButtonKind(sibling) == BS_AUTORADIOBUTTON)
            SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The automatic kinds change their check before the parent hears of the click, so its handler
// reads the new value. The plain kinds change nothing: there the parent sets the check itself with
// BM_SETCHECK.
void Click(HWND hwnd, ButtonState& state)
{
    switch (ButtonKind(hwnd)) {
    case BS_AUTOCHECKBOX: SetCheck(hwnd, state, state.check ? BST_UNCHECKED : BST_CHECKED); break;
    // Runs through 0, 1, 2 and back to 0.
    case BS_AUTO3STATE: SetCheck(hwnd, state, (state.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        SetCheck(hwnd, state, BST_CHECKED);
        UncheckGroupSiblings(hwnd);
        break;
    default: break;
    }
    Notify(hwnd, BN_CLICKED);
}

void SetHighlight(HWND hwnd, ButtonState& state, bool on)
{
    if (state.highlighted == on) return;
    state.highlighted = on;
    Redraw(hwnd);
}

// StepButton decides and this carries the decision out. The new phase is stored before anything
// else, so a message that comes in during the click's notification meets the button in its new
// phase. The click goes last, after the highlight and the capture are settled.
void Feed(HWND hwnd, ButtonState& state, ButtonEvent event)
{
    ButtonStep step = StepButton(state.phase, event);
    state.phase = step.next;
    if (step.takeCapture) SetCapture(hwnd);
    if (step.highlight != HighlightChange::Keep) SetHighlight(hwnd, state, step.highlight == HighlightChange::On);
    // ReleaseCapture frees whichever window holds the capture, so it is called only while that is
    // this button.
    if (step.releaseCapture && GetCapture() == hwnd) ReleaseCapture();
    if (step.click) Click(hwnd, state);
}

// With the capture held, the pointer may be left of or above the button, so the halves of lParam
// are read as signed: 0xFFFB is -5. PtInRect leaves out the right and bottom edges: in a width of
// 50, x = 49 is inside and 50 is not.
bool PointInside(HWND hwnd, LPARAM lParam)
{
    RECT client;
    GetClientRect(hwnd, &client);
    POINT pt{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return PtInRect(&client, pt);
}

// The deepest shown, enabled window at a screen point, among the given window and those
// after it in z-order.
HWND WindowAtFrom(HWND first, POINT screen)
{
    // Siblings are tried from the top down, and the first hit is searched again among its
    // children. A hidden or disabled window is skipped together with its children. A null first
    // window gives 0, which ends the recursion.
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
        RECT r;
        GetWindowRect(w, &r);
        if (!PtInRect(&r, screen)) continue;
        HWND inner = WindowAtFrom(GetWindow(w, GW_CHILD), screen);
        return inner ? inner : w;
    }
    return 0;
}

// A group box lies above the controls it frames (it comes first in its dialog), so the
// pointer's messages reach it first; it hands them on to the control beneath.
void PassMouseBeneath(HWND groupBox, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The point goes from the box's client area to the screen and then to the client area of the
    // window found. The search starts after the box, so the box cannot find itself; another group
    // box beneath passes the message on in the same way.
    POINT pt{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    ClientToScreen(groupBox, &pt);
    HWND beneath = WindowAtFrom(GetWindow(groupBox, GW_HWNDNEXT), pt);
    if (!beneath) return;
    ScreenToClient(beneath, &pt);
    SendMessage(beneath, msg, wParam, MAKELPARAM(pt.x, pt.y));
}

// The focus moves first, so the control that loses it has handled that before this button starts
// its press. The press goes on even if the focus was refused.
void PressButton(HWND hwnd, ButtonState& state)
{
    if (GetFocus() != hwnd) SetFocus(hwnd);
    Feed(hwnd, state, ButtonEvent::PressInside);
}

// ---------------------------------------------------------------- painting

RECT TextBounds(HDC dc, const std::string& text, const RECT& area, UINT format)
{
    // DT_CALCRECT only measures, so the rectangle is placed by hand to match where DrawText puts
    // the line. In an area from 10 to 110, centred text 40 wide gets left = 10 + (100 - 40) / 2 =
    // 40 and right = 80.
    RECT bounds = area;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &bounds, format | DT_CALCRECT);
    int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    int left = area.left;
    if (format & DT_CENTER) left = area.left + (area.right - area.left - w) / 2;
    int top = area.top + (area.bottom - area.top - h) / 2;
    return MakeRect(left, top, left + w, top + h);
}

void DrawFocus(HDC dc, RECT textBounds, const RECT& client)
{
    // One pixel of air around the text, cut off at the limits so that long text does not push the
    // focus mark outside.
    InflateRect(&textBounds, 1, 1);
    RECT r;
    if (IntersectRect(&r, &textBounds, &client)) DrawFocusRect(dc, &r);
}

void PaintPushButton(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client)
{
    ControlBackground background(hwnd, dc, CTLCOLOR_BTN);
    FillRect(dc, &client, background.brush());
    bool isDefault = ButtonKind(hwnd) == BS_DEFPUSHBUTTON;
    RECT face = DrawButtonOutline(dc, client, isDefault ? 2 : 1);
    DrawFace(dc, face, state.highlighted, 2);
    std::string text = WindowText(hwnd);
    // Selected before drawing and measuring, so the focus rectangle is computed with the font that
    // the text is drawn in.
    SelectGuard font(dc, FontOrSystem(state.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT area = face;
    // A pressed button moves its text one pixel right and down; the focus rectangle follows, as it
    // is measured from the same area.
    if (state.highlighted) OffsetRect(&area, 1, 1);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
    if (state.focused && !text.empty()) DrawFocus(dc, TextBounds(dc, text, area, format), face);
}

void PaintCheckMark(HDC dc, const RECT& box, UINT check)
{
    RECT inside = box;
    InflateRect(&inside, -1, -1);
    if (check == 2) {
        FillSolid(dc, inside, GetSysColor(COLOR_BTNFACE));
        return;
    }
    if (check != BST_CHECKED) return;
    // The box is square, so its width serves for both directions: a box of 13 leaves 11 inside,
    // and the two diagonals cross at i = 5.
    int n = inside.right - inside.left;
    for (int i = 0; i < n; ++i) {
        SetPixel(dc, inside.left + i, inside.top + i, kBlack);
        SetPixel(dc, inside.right - 1 - i, inside.top + i, kBlack);
    }
}

void PaintCheckOrRadio(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client)
{
    ControlBackground background(hwnd, dc, CTLCOLOR_BTN);
    FillRect(dc, &client, background.brush());
    DWORD style = StyleOf(hwnd);
    // In a client height of 20 the box is 13 high and starts at (20 - 13) / 2 = 3; in a height of
    // 10 it shrinks to 10 and starts at 0.
    int size = std::min<int>(kCheckBoxSize, client.bottom - client.top);
    bool leftText = style & BS_LEFTTEXT;
    int boxLeft = leftText ? client.right - size : client.left;
    int boxTop = client.top + (client.bottom - client.top - size) / 2;
    RECT box = MakeRect(boxLeft, boxTop, boxLeft + size, boxTop + size);
    if (IsRadioKind(style & 0x0F)) {
        SelectGuard pen(dc, GetStockObject(BLACK_PEN));
        SelectGuard brush(dc, GetStockObject(WHITE_BRUSH));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        // The second outline, one pixel further in, thickens the ring while pressed, as the frame
        // of 2 does for check boxes.
        if (state.highlighted) Ellipse(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
        if (state.check) {
            SelectGuard dot(dc, GetStockObject(BLACK_BRUSH));
            // Inset by 3 on each side, the dot in a box of 13 is 7 wide.
            Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        }
    } else {
        FillSolid(dc, box, kWhite);
        FrameSolid(dc, box, kBlack, state.highlighted ? 2 : 1);
        PaintCheckMark(dc, box, state.check);
    }
    std::string text = WindowText(hwnd);
    // Without text there is nothing to put a focus rectangle around, so that is left out too.
    if (text.empty()) return;
    RECT area = leftText ? MakeRect(client.left, client.top, box.left - 4, client.bottom)
                         : MakeRect(box.right + 4, client.top, client.right, client.bottom);
    SelectGuard font(dc, FontOrSystem(state.font));
    SetBkMode(dc, TRANSPARENT);
    // An enabled button keeps the text colour that the device context already has.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
    if (state.focused) DrawFocus(dc, TextBounds(dc, text, area, format), client);
}

// A group box draws only its frame and title: the controls inside it are its siblings
// and show through.
void PaintGroupBox(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client)
{
    ControlBackground background(hwnd, dc, CTLCOLOR_BTN);
    SelectGuard font(dc, FontOrSystem(state.font));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    RECT frame = client;
    // The top line runs through the middle of the title: with a text height of 16 it lies 8 below
    // the top. The minimum keeps the frame from turning upside down in a very low box.
    frame.top = static_cast<int16_t>(std::min<int>(client.top + metrics.tmHeight / 2, client.bottom));
    FrameSolid(dc, frame, kBlack);
    std::string text = WindowText(hwnd);
    if (text.empty()) return;
    RECT title = MakeRect(client.left + kGroupTitleIndent, client.top, client.right - kGroupTitleIndent,
                          client.top + metrics.tmHeight);
    RECT bounds = title;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    // A title wider than the box is cut at the right indent, so the frame's corner stays visible.
    bounds.right = std::min(bounds.right, title.right);
    // The gap wipes the frame line behind the title, with one pixel to spare on each side; it has
    // to be filled after the frame and before the text.
    RECT gap = MakeRect(bounds.left - 1, bounds.top, bounds.right + 1, bounds.bottom);
    FillRect(dc, &gap, background.brush());
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_LEFT | DT_SINGLELINE);
}

void PaintButton(HWND hwnd, const ButtonState& state)
{
    PaintScope paint(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD kind = ButtonKind(hwnd);
    // Any kind that is neither a group box nor a push button is painted as a check box or radio
    // button, also a number with no kind of its own.
    if (kind == BS_GROUPBOX)
        PaintGroupBox(hwnd, paint.dc(), state, client);
    else if (IsPushKind(kind))
        PaintPushButton(hwnd, paint.dc(), state, client);
    else
        PaintCheckOrRadio(hwnd, paint.dc(), state, client);
}

// The dialog manager uses these codes to find the default push button and to treat radio buttons
// as a group; a group box answers as static text because it takes no input.
LRESULT DialogCode(DWORD kind)
{
    switch (kind) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

// The check fills the two lowest bits and the flags lie above: checked, highlighted and focused
// give 1 + 4 + 8 = 13.
LRESULT PackedState(const ButtonState& state)
{
    return state.check | (state.highlighted ? kStateHighlight : 0) | (state.focused ? kStateFocus : 0);
}

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        Buttons.Create(hwnd);
        return 0;
    }
    auto state = Buttons.Find(hwnd);
    // Messages that come before WM_CREATE or after WM_NCDESTROY find no entry and get the default
    // handling.
    if (!state) return DefWindowProc(hwnd, msg, wParam, lParam);
    bool input = ButtonKind(hwnd) != BS_GROUPBOX;
    // Caught before the switch, so a group box never reaches the press handling below.
    if (!input && msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        PassMouseBeneath(hwnd, msg, wParam, lParam);
        return 0;
    }
    switch (msg) {
    case WM_NCDESTROY:
        Buttons.Remove(hwnd);
        break;
    case WM_PAINT:
        PaintButton(hwnd, *state);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased although nothing was drawn; painting fills what it
        // needs itself, which avoids a flash.
        return 1;
    case WM_SETTEXT: {
        // The default handling stores the text, so it must run before the redraw is asked for.
        LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
        Redraw(hwnd);
        return result;
    }
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    case WM_SETFONT:
        state->font = static_cast<HFONT>(wParam);
        // The low word of lParam tells whether the sender wants an immediate redraw.
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return state->font;
    case WM_GETDLGCODE:
        return DialogCode(ButtonKind(hwnd));
    case WM_SETFOCUS:
        if (!input) break;
        state->focused = true;
        Redraw(hwnd);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        // The release of the space bar goes to the window with the focus, so a press begun here
        // could no longer be ended by it.
        Feed(hwnd, *state, ButtonEvent::Cancel);
        Redraw(hwnd);
        return 0;
    case WM_CANCELMODE:
        Feed(hwnd, *state, ButtonEvent::Cancel);
        return 0;
    case WM_LBUTTONDOWN:
        PressButton(hwnd, *state);
        return 0;
    case WM_MOUSEMOVE:
        // Moves are fed in whether or not a press is under way; the phase decides what they mean.
        Feed(hwnd, *state, PointInside(hwnd, lParam) ? ButtonEvent::MoveInside : ButtonEvent::MoveOutside);
        return 0;
    case WM_LBUTTONUP:
        Feed(hwnd, *state, PointInside(hwnd, lParam) ? ButtonEvent::ReleaseInside : ButtonEvent::ReleaseOutside);
        return 0;
    case WM_KEYDOWN:
        if (input && wParam == VK_SPACE) Feed(hwnd, *state, ButtonEvent::SpaceDown);
        // Key messages also go on to the default handling.
        break;
    case WM_KEYUP:
        if (input && wParam == VK_SPACE) Feed(hwnd, *state, ButtonEvent::SpaceUp);
        break;
    case BM_GETCHECK:
        return state->check;
    case BM_SETCHECK:
        SetCheck(hwnd, *state, wParam);
        return 0;
    case BM_GETSTATE:
        return PackedState(*state);
    case BM_SETSTATE:
        // Changes only the look: the phase stays as it is and no click follows.
        SetHighlight(hwnd, *state, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Replaces the low sixteen bits and keeps the window flags above: 0x50010001 with wParam 0
        // becomes 0x50010000, a default push button turned into a plain one.
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((StyleOf(hwnd) & 0xFFFF0000UL) | wParam));
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Has to run before the first BUTTON window is created, since creation looks the class up by name.
void RegisterButtonClass() { RegisterControlClass("BUTTON", ButtonWndProc, 0, IDC_ARROW); }

}  // namespace platform::controls
