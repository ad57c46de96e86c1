// EDIT, single line: typing with a text limit, password masking, horizontal scrolling or
// a text that stops at the box's width, a caret, selection by mouse and keys, and the
// notifications EN_UPDATE, EN_CHANGE, EN_MAXTEXT, EN_SETFOCUS and EN_KILLFOCUS.
#include <algorithm>

#include "platform/user/controls/control_common.h"
#include "platform/user/controls/edit_line.h"
#include "platform/user/controls/face.h"

namespace platform::controls {
namespace {

constexpr int kMargin = 2;   // between the border and the text, left and right
constexpr char kDefaultPasswordChar = '*';

// What one edit box remembers between messages. The text, caret and selection live in line; the
// rest concerns the window. A passwordChar of 0 shows the text itself.
struct EditState {
    EditLine line;
    HFONT font = 0;
    char passwordChar = 0;
    size_t firstVisible = 0;   // the character at the left edge of a scrolled box
    bool focused = false;
    // Set just around the SetFocus call in PressMouse, so that WM_SETFOCUS, which arrives inside
    // that call, can tell a click from a Tab.
    bool focusFromClick = false;
    // True from a button press until release, cancellation or loss of focus; mouse moves extend
    // the selection only in that time.
    bool selecting = false;
};

// Keyed by window handle. EditWndProc adds the entry at WM_CREATE and drops it at WM_NCDESTROY.
StateTable<EditState> Edits;

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The client area less the margins. In a box narrower than both margins, right is held at left, so
// the width is zero and not negative.
RECT FormatRect(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    r.left = static_cast<int16_t>(r.left + kMargin);
    r.right = static_cast<int16_t>(std::max<int>(r.left, r.right - kMargin));
    return r;
}

// Gives one mask character per byte of text, so an index into the shown text is also an index into
// the real one.
std::string Shown(const EditState& state, const std::string& text)
{
    return state.passwordChar ? std::string(text.size(), state.passwordChar) : text;
}

// Measures the shown text in the box's font.
class Measure {
public:
    // Copies the shown text once, so a Measure describes the text as it was then; make a new one
    // after an edit or a change of font or mask.
    Measure(HWND hwnd, const EditState& state)
        : dc_(hwnd), font_(dc_.dc(), FontOrSystem(state.font)), shown_(Shown(state, state.line.text))
    {
    }
    long Width(size_t from, size_t to) const
    {
        to = std::min(to, shown_.size());
        return from < to ? TextWidth(dc_.dc(), shown_.data() + from, to - from) : 0;
    }
    // The smallest f in [low, high] with Width(f, to) <= width (high when none).
    size_t FirstFitting(size_t low, size_t high, size_t to, long width) const
    {
        // Bisection works because the width from f to a fixed end shrinks as f grows. The answer
        // high is returned untested, which is why callers get high even when nothing fits.
        while (low < high) {
            size_t mid = low + (high - low) / 2;
            if (Width(mid, to) <= width) high = mid;
            else low = mid + 1;
        }
        return high;
    }
    // The largest t in [from, size] with Width(from, t) <= width.
    size_t LastFitting(size_t from, long width) const
    {
        size_t low = from, high = shown_.size();
        while (low < high) {
            // The midpoint rounds up, since low = mid would otherwise repeat forever once high is
            // low + 1.
            size_t mid = low + (high - low + 1) / 2;
            if (Width(from, mid) <= width) low = mid;
            else high = mid - 1;
        }
        return low;
    }
    size_t size() const { return shown_.size(); }

private:
    // The order of these members matters: font_ selects into dc_'s DC, and destruction in reverse
    // puts the old font back before the DC is released.
    WindowDC dc_;
    SelectGuard font_;
    std::string shown_;
};

bool Scrolls(HWND hwnd) { return StyleOf(hwnd) & ES_AUTOHSCROLL; }

// A scrolling box keeps the caret in view, and after a deletion keeps the box filled.
void ScrollToCaret(HWND hwnd, EditState& state)
{
    if (!Scrolls(hwnd)) {
        state.firstVisible = 0;
        return;
    }
    RECT format = FormatRect(hwnd);
    long width = std::max(1, format.right - format.left - 1);   // one pixel for the caret
    Measure measure(hwnd, state);
    size_t caret = state.line.caret;
    size_t& first = state.firstVisible;
    // The text may have become shorter since the last call, so the old first character can lie
    // past its end.
    first = std::min(first, measure.size());
    // Left of the view, the text jumps so that a few characters before the caret show: with a
    // width of 99, characters 8 wide and the caret at 10, first becomes 6, as 4 characters take 32
    // of the 33 pixels. Right of the view, it scrolls just far enough to show the caret.
    if (caret < first)
        first = measure.FirstFitting(0, caret, caret, width / 3);   // the caret lands a third in
    else if (measure.Width(first, caret) > width)
        first = measure.FirstFitting(first, caret, caret, width);
    // Pulls the text right when its tail leaves a gap. With 30 characters 8 wide, a width of 100
    // and first at 20, the tail takes 80, so first drops to 18, where 12 characters take 96. A
    // tail that already overflows leaves first alone.
    first = std::min(first, measure.FirstFitting(0, first, measure.size(), width));
}

// Tests a text that is not in the box yet, masked as it would be shown. The pixel taken off is the
// same one ScrollToCaret keeps for the caret.
bool FitsWidth(HWND hwnd, const EditState& state, const std::string& candidate)
{
    RECT format = FormatRect(hwnd);
    WindowDC dc(hwnd);
    SelectGuard font(dc.dc(), FontOrSystem(state.font));
    std::string shown = Shown(state, candidate);
    return TextWidth(dc.dc(), shown.data(), shown.size()) <= format.right - format.left - 1;
}

// The common end of every edit after creation. The view is settled first, so that a parent
// handling EN_UPDATE finds the new text and scroll position, and EN_CHANGE follows once the
// repaint has been requested. Both notifications run parent code, which may itself send messages
// to this box.
void Changed(HWND hwnd, EditState& state)
{
    ScrollToCaret(hwnd, state);
    Notify(hwnd, EN_UPDATE);
    Redraw(hwnd);
    Notify(hwnd, EN_CHANGE);
}

void CaretMoved(HWND hwnd, EditState& state)
{
    ScrollToCaret(hwnd, state);
    Redraw(hwnd);
}

void Insert(HWND hwnd, EditState& state, const std::string& text)
{
    // An empty function means no width limit, which is what a scrolling box gets; the text limit
    // still applies.
    FitsBox fits;
    if (!Scrolls(hwnd)) fits = [&](const std::string& candidate) { return FitsWidth(hwnd, state, candidate); };
    EditLine::Edit edit = state.line.ReplaceSelection(text, fits);
    // A partly accepted text takes both branches: EN_MAXTEXT for what was refused, then the change
    // notifications for what went in.
    if (edit.refusal != EditRefusal::None) {
        MessageBeep(0);
        Notify(hwnd, EN_MAXTEXT);
    }
    if (edit.changed) Changed(hwnd, state);
}

// Turns a client x into a caret position between characters, counted from the first visible one. A
// point past the end of the text gives the text's length.
size_t IndexAt(HWND hwnd, const EditState& state, int x)
{
    RECT format = FormatRect(hwnd);
    size_t first = state.firstVisible;
    int offset = x - format.left;
    // Dragging past the left edge of a scrolled box pulls the text back one character.
    if (offset < 0) return first > 0 ? first - 1 : 0;
    Measure measure(hwnd, state);
    size_t index = measure.LastFitting(first, offset);
    if (index < measure.size()) {
        // Picks the nearer side of the character under the point. If it spans 20 to 28, an offset
        // of 25 is 5 from the left and 3 from the right, so the caret goes after it; at exactly 24
        // it stays before.
        long before = measure.Width(first, index), after = measure.Width(first, index + 1);
        if (offset - before > after - offset) ++index;
    }
    return index;
}

bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

void PressMouse(HWND hwnd, EditState& state, WPARAM keys, LPARAM lParam)
{
    // Focus comes before the caret is placed, because gaining focus otherwise selects the whole
    // text. SetFocus also runs the focus notifications before it returns.
    if (GetFocus() != hwnd) {
        state.focusFromClick = true;
        SetFocus(hwnd);
        state.focusFromClick = false;
    }
    // The x is read as signed, since with the mouse captured it can lie left of the box. Shift
    // keeps the anchor and extends the selection; a plain click moves both ends.
    state.line.MoveCaret(IndexAt(hwnd, state, static_cast<int16_t>(LOWORD(lParam))), keys & MK_SHIFT);
    state.selecting = true;
    SetCapture(hwnd);
    CaretMoved(hwnd, state);
}

void DragMouse(HWND hwnd, EditState& state, LPARAM lParam)
{
    if (!state.selecting) return;
    size_t index = IndexAt(hwnd, state, static_cast<int16_t>(LOWORD(lParam)));
    // Mouse moves that stay on the same caret position cause no repaint.
    if (index == state.line.caret) return;
    state.line.MoveCaret(index, true);
    CaretMoved(hwnd, state);
}

void ReleaseMouse(HWND hwnd, EditState& state)
{
    if (!state.selecting) return;
    // Cleared before the capture goes, so a nested call finds nothing left to do. The test for the
    // owner keeps this from taking the capture away from another window.
    state.selecting = false;
    if (GetCapture() == hwnd) ReleaseCapture();
}

// Picks out the keys that work a combo box's list. In an edit box whose parent is no combo box
// they are handled here like other keys.
bool ForwardsToCombo(HWND hwnd, WPARAM key)
{
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_F4:
    case VK_RETURN:
    case VK_ESCAPE: return IsComboBox(GetParent(hwnd));
    default: return false;
    }
}

void PressKey(HWND hwnd, EditState& state, WPARAM key)
{
    EditLine& line = state.line;
    // Shift is read once, as MoveCaret's extend flag: held, the anchor stays and the selection
    // grows or shrinks; not held, the selection collapses at the new caret.
    bool shift = ShiftHeld();
    switch (key) {
    case VK_LEFT:
        // A plain arrow with a selection goes to that end of it without a further step. Otherwise
        // the test for 0 is needed, since the unsigned caret less one would wrap and be clamped to
        // the end of the text.
        if (line.HasSelection() && !shift) line.MoveCaret(line.SelectionStart(), false);
        else if (line.caret > 0) line.MoveCaret(line.caret - 1, shift);
        break;
    case VK_RIGHT:
        // No test for the end is needed, as MoveCaret clamps to the text.
        if (line.HasSelection() && !shift) line.MoveCaret(line.SelectionEnd(), false);
        else line.MoveCaret(line.caret + 1, shift);
        break;
    case VK_HOME: line.MoveCaret(0, shift); break;
    case VK_END: line.MoveCaret(line.text.size(), shift); break;
    case VK_DELETE:
        // Changed already scrolls and redraws, so this case returns instead of reaching
        // CaretMoved. With nothing to delete, no notification is sent.
        if (line.DeleteForward()) Changed(hwnd, state);
        return;
    default: return;
    }
    CaretMoved(hwnd, state);
}

void TypeCharacter(HWND hwnd, EditState& state, WPARAM character)
{
    // Backspace is handled as a character here, while Delete is handled as a key in PressKey.
    if (character == VK_BACK) {
        if (state.line.DeleteBackward()) Changed(hwnd, state);
        return;
    }
    // Control characters (Tab, Enter, Esc and the Ctrl+letter codes) are not text.
    if (character < 0x20 || character == 0x7F || character > 0xFF) return;
    Insert(hwnd, state, std::string(1, static_cast<char>(character)));
}

// Handles WM_SETTEXT. A null pointer empties the box, and both change notifications go out even if
// the new text equals the old one.
void SetText(HWND hwnd, EditState& state, LPCSTR text)
{
    state.line.SetText(text ? text : "");
    state.firstVisible = 0;
    Changed(hwnd, state);
}

// Copies at most size - 1 characters and a terminator, and returns the count without the
// terminator. With size 5, "abcdefg" gives "abcd" and 4. The real text is copied, even when a
// password character is shown.
LRESULT CopyText(const EditState& state, WPARAM size, LPSTR buffer)
{
    if (!buffer || size == 0) return 0;
    size_t count = std::min<size_t>(state.line.text.size(), size - 1);
    std::copy_n(state.line.text.data(), count, buffer);
    buffer[count] = '\0';
    return static_cast<LRESULT>(count);
}

void PaintEdit(HWND hwnd, const EditState& state)
{
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client;
    GetClientRect(hwnd, &client);
    // Must come before the text colour is read below, as the parent sets the DC's colours while
    // answering.
    ControlBackground background(hwnd, dc, CTLCOLOR_EDIT);
    FillRect(dc, &client, background.brush());
    RECT format = FormatRect(hwnd);
    SelectGuard font(dc, FontOrSystem(state.font));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    int top = format.top + (format.bottom - format.top - metrics.tmHeight) / 2;
    bool enabled = IsWindowEnabled(hwnd);
    COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    // Clipping starts after the background fill, so the margins are painted but text running past
    // the format rectangle is cut off.
    IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);

    std::string shown = Shown(state, state.line.text);
    size_t first = std::min(state.firstVisible, shown.size());
    auto width = [&](size_t from, size_t to) { return TextWidth(dc, shown.data() + from, to - from); };
    long room = format.right - format.left;
    // Grows by up to 64 characters a step until the run fills the room or the text ends, so a long
    // text is not drawn to its end. Up to 63 characters more than needed may be included; the clip
    // hides them.
    size_t last = first;   // one past the last character that shows, even in part
    while (last < shown.size() && width(first, last) < room) last = std::min(shown.size(), last + 64);
    // Clamping splits the visible text into three runs: before, inside and after the selection. If
    // the selection lies outside the view, the middle run is empty.
    size_t selStart = std::clamp(state.line.SelectionStart(), first, last);
    size_t selEnd = std::clamp(state.line.SelectionEnd(), first, last);
    // Without focus the selection is hidden unless the style asks to keep it; the last run then
    // covers the whole visible text.
    if (!state.focused && !(StyleOf(hwnd) & ES_NOHIDESEL)) selStart = selEnd = first;

    SetBkMode(dc, TRANSPARENT);
    // Each run's x is measured from the first visible character, so the highlight and the text
    // after it begin at the same pixel.
    auto drawRun = [&](size_t from, size_t to, bool selected) {
        if (from >= to) return;
        int x = format.left + width(first, from);
        if (selected) {
            FillSolid(dc, MakeRect(x, top, format.left + width(first, to), top + metrics.tmHeight),
                      GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, textColor);
        }
        TextOut(dc, x, top, shown.data() + from, static_cast<int>(to - from));
    };
    drawRun(first, selStart, false);
    drawRun(selStart, selEnd, true);
    drawRun(selEnd, last, false);

    // The caret is a one-pixel column inverted in the box, drawn last so that it lies over text
    // and highlight. If the caret is beyond last, the text up to last already fills the room, so x
    // is at or past the right edge and nothing is drawn.
    if (state.focused && enabled && state.line.caret >= first) {
        int x = format.left + width(first, std::min(state.line.caret, last));
        RECT caret = MakeRect(x, top, x + 1, top + metrics.tmHeight);
        if (x < format.right) InvertRect(dc, &caret);
    }
}

LRESULT DialogCode(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // Asks the dialog manager to leave characters and arrow keys to the box, and says that it
    // understands EM_SETSEL.
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    HWND parent = GetParent(hwnd);
    // While a combo box's list is down, Enter and Esc belong to the combo box.
    if (IsComboBox(parent)) code |= SendMessage(parent, WM_GETDLGCODE, wParam, lParam) & DLGC_WANTALLKEYS;
    return code;
}

// Puts the creation text in directly, so the parent gets no change notification and the text limit
// is not applied.
void StartEdit(HWND hwnd, const CREATESTRUCT* create)
{
    auto state = Edits.Create(hwnd);
    if (create && create->lpszName) state->line.SetText(create->lpszName);
    if (StyleOf(hwnd) & ES_PASSWORD) state->passwordChar = kDefaultPasswordChar;
}

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        StartEdit(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    // Messages before WM_CREATE or after WM_NCDESTROY find no state and get default handling. The
    // shared pointer stays in this frame, so the reference below outlives a notification that
    // destroys the window.
    auto found = Edits.Find(hwnd);
    if (!found) return DefWindowProc(hwnd, msg, wParam, lParam);
    EditState& state = *found;
    switch (msg) {
    case WM_NCDESTROY:
        Edits.Remove(hwnd);
        break;
    case WM_PAINT:
        PaintEdit(hwnd, state);
        return 0;
    // Reports the background as erased; PaintEdit fills the whole client area itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT:
        SetText(hwnd, state, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyText(state, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state.line.text.size());
    case WM_SETFONT:
        state.font = static_cast<HFONT>(wParam);
        // Another font changes the character widths, so the first visible character is worked out
        // again even when no redraw is asked for.
        ScrollToCaret(hwnd, state);
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return state.font;
    case WM_SIZE:
        ScrollToCaret(hwnd, state);
        Redraw(hwnd);
        break;
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(hwnd, wParam, lParam);
    case WM_SETFOCUS:
        state.focused = true;
        // Arriving by keyboard or by program selects the whole text, so typing replaces it. After
        // a click PressMouse places the caret instead.
        if (!state.focusFromClick) state.line.Select(0, state.line.text.size());
        CaretMoved(hwnd, state);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state.focused = false;
        // A drag cannot go on without the focus, so the capture is given up too.
        ReleaseMouse(hwnd, state);
        Redraw(hwnd);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        PressMouse(hwnd, state, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        DragMouse(hwnd, state, lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        ReleaseMouse(hwnd, state);
        return 0;
    case WM_KEYDOWN:
        // The combo box's answer is passed back as this box's own.
        if (ForwardsToCombo(hwnd, wParam)) return SendMessage(GetParent(hwnd), msg, wParam, lParam);
        PressKey(hwnd, state, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Up and Alt+Down open and close a combo box's list.
        if ((wParam == VK_UP || wParam == VK_DOWN) && ForwardsToCombo(hwnd, wParam))
            return SendMessage(GetParent(hwnd), msg, wParam, lParam);
        break;
    case WM_CHAR:
        TypeCharacter(hwnd, state, wParam);
        return 0;
    case EM_GETSEL:
        // The smaller index is in the low word, whichever way the selection was made.
        return MAKELONG(state.line.SelectionStart(), state.line.SelectionEnd());
    case EM_SETSEL:
        // The 16-bit form: start in the low word, end in the high word; 0xFFFF is the end.
        state.line.Select(LOWORD(lParam), HIWORD(lParam));
        CaretMoved(hwnd, state);
        return 0;
    case EM_REPLACESEL:
        Insert(hwnd, state, reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "");
        return 0;
    case EM_LIMITTEXT:
        // A lower limit does not shorten text already in the box; it leaves no room for more until
        // enough is deleted.
        state.line.limit = wParam ? wParam : kLargestEditLimit;
        return 0;
    case EM_SETPASSWORDCHAR:
        // The mask may be wider or narrower than the text, so the scroll position is worked out
        // again; 0 turns masking off.
        state.passwordChar = static_cast<char>(wParam);
        CaretMoved(hwnd, state);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<BYTE>(state.passwordChar);
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterEditClass() { RegisterControlClass("EDIT", EditWndProc, 0, IDC_IBEAM); }

}  // namespace platform::controls
