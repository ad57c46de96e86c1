// SCROLLBAR, horizontal or vertical: arrows that scroll by lines and repeat while held,
// a shaft that pages toward the pointer, and a thumb that is dragged. The scroll bar only
// reports (WM_HSCROLL or WM_VSCROLL to its parent); the parent moves the thumb with
// SetScrollPos, as on the platform.
#include <algorithm>

#include "platform/user/controls/control_common.h"
#include "platform/user/controls/face.h"

namespace platform::controls {
namespace {

constexpr UINT kRepeatTimer = 1;
// A held arrow or shaft reports at the press, again after 400 ms, then every 50 ms: at 0, 400,
// 450, 500 and so on.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
constexpr int kLargestRange = 32767;

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// SetScrollRange and SetScrollPos keep min <= pos <= max, and max - min is at most kLargestRange.
// The track fields count only while pressed is Thumb; Press fills them and DragThumb updates them.
struct ScrollBarState {
    int min = 0, max = 0, pos = 0;
    bool focused = false;
    ScrollPart pressed = ScrollPart::None;   // the part the mouse holds down
    bool pointerOnPart = false;
    int pointerAlong = 0, pointerAcross = 0; // where the pointer was last
    int dragOffset = 0;                      // pointer minus the thumb's start at the press
    int trackThumbStart = 0;                 // the dragged thumb's start in pixels
    int trackPos = 0;                        // the position the dragged thumb stands for
};

StateTable<ScrollBarState> ScrollBars;

bool IsVertical(HWND hwnd) { return StyleOf(hwnd) & SBS_VERT; }

// The parts along the bar, in pixels from its start.
struct ScrollLayout {
    int length = 0, thickness = 0;
    // Never more than half the length, so the two buttons cannot overlap on a short bar.
    int arrow = 0;                     // each arrow button's length
    int thumbStart = 0, thumbSize = 0;  // thumbSize 0: no thumb
    int ShaftStart() const { return arrow; }
    int ShaftEnd() const { return length - arrow; }
};

// Maps a position to a pixel in proportion to the range. The caller must have set thumbSize and
// made sure that max > min, or the division is by zero. For a vertical bar 16 wide and 200 long
// with range 0 to 100, the shaft runs from 16 to 184 and travel is 152, so position 50 gives 16 +
// 50 * 152 / 100 = 92.
int ThumbStartFor(const ScrollLayout& layout, const ScrollBarState& state, int pos)
{
    int travel = layout.ShaftEnd() - layout.ShaftStart() - layout.thumbSize;
    int range = state.max - state.min;
    return layout.ShaftStart() + static_cast<int>(static_cast<long>(pos - state.min) * travel / range);
}

// Worked out afresh from the client size and the state on each call, so painting and hit testing
// agree and nothing has to be updated on a resize.
ScrollLayout LayoutOf(HWND hwnd, const ScrollBarState& state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    ScrollLayout layout;
    bool vertical = IsVertical(hwnd);
    layout.length = vertical ? client.bottom : client.right;
    layout.thickness = vertical ? client.right : client.bottom;
    layout.arrow = std::min(layout.thickness, layout.length / 2);
    int shaft = layout.ShaftEnd() - layout.ShaftStart();
    // An empty range or a shaft shorter than the thumb leaves thumbSize at 0. With a thickness of
    // 16, a length of 48 still has room for the thumb but 47 does not.
    if (state.max > state.min && shaft >= layout.thickness) {
        layout.thumbSize = layout.thickness;   // a square thumb, as on the platform
        // During a drag the thumb stays under the pointer, even if the parent calls SetScrollPos
        // meanwhile. Once pressed is cleared it goes back to pos.
        layout.thumbStart = state.pressed == ScrollPart::Thumb ? state.trackThumbStart
                                                                : ThumbStartFor(layout, state, state.pos);
    }
    return layout;
}

// Each part includes its first pixel and excludes its last bound. With the thumb at 92 to 108, 91
// is PageUp, 92 and 107 are Thumb, and 108 is PageDown. Without a thumb the shaft is no part at
// all, so it cannot page.
ScrollPart PartAt(const ScrollLayout& layout, int along)
{
    if (along < 0 || along >= layout.length) return ScrollPart::None;
    if (along < layout.ShaftStart()) return ScrollPart::LineUp;
    if (along >= layout.ShaftEnd()) return ScrollPart::LineDown;
    if (layout.thumbSize == 0) return ScrollPart::None;
    if (along < layout.thumbStart) return ScrollPart::PageUp;
    if (along < layout.thumbStart + layout.thumbSize) return ScrollPart::Thumb;
    return ScrollPart::PageDown;
}

// The part's rectangle in client coordinates.
RECT PartRect(HWND hwnd, const ScrollLayout& layout, int from, int to)
{
    return IsVertical(hwnd) ? MakeRect(0, from, layout.thickness, to) : MakeRect(from, 0, to, layout.thickness);
}

// The cast to int16_t keeps the sign: under capture the pointer can be left of or above the bar,
// and 0xFFFB must read as -5, not 65531.
int AlongOf(HWND hwnd, LPARAM lParam)
{
    return IsVertical(hwnd) ? static_cast<int16_t>(HIWORD(lParam)) : static_cast<int16_t>(LOWORD(lParam));
}

int AcrossOf(HWND hwnd, LPARAM lParam)
{
    return IsVertical(hwnd) ? static_cast<int16_t>(LOWORD(lParam)) : static_cast<int16_t>(HIWORD(lParam));
}

// The code travels alone in wParam, with the position in the low word of lParam and the bar's
// handle in the high word. SendMessage returns only after the parent has handled it, so the parent
// may already have changed pos, the range or the focus.
void Report(HWND hwnd, WPARAM code, int pos = 0)
{
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, code,
                MAKELPARAM(static_cast<WORD>(pos), hwnd));
}

// Callers rule out None and Thumb first, so the default case stands for PageDown only.
WPARAM CodeOf(ScrollPart part)
{
    switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
    }
}

// No erase is asked for, because PaintScrollBar covers the whole client area.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Whether the pointer is on the part pressed; the thumb moves under a held page, so the
// part under the pointer is looked for again every time.
void FollowPointer(HWND hwnd, ScrollBarState& state)
{
    // The layout must be fresh here: the parent may have moved the thumb since the last report.
    ScrollLayout layout = LayoutOf(hwnd, state);
    bool onPart = state.pointerAcross >= 0 && state.pointerAcross < layout.thickness &&
                  PartAt(layout, state.pointerAlong) == state.pressed;
    // Repaints only when the pressed look changes, not at each mouse move.
    if (onPart != state.pointerOnPart) Redraw(hwnd);
    state.pointerOnPart = onPart;
}

// Arrows and the shaft repeat while the pointer stays on the part pressed; a page stops
// once the thumb has reached the pointer, because the part under it is then another.
void RepeatPressedPart(HWND hwnd, ScrollBarState& state)
{
    if (state.pressed == ScrollPart::None || state.pressed == ScrollPart::Thumb) return;
    // Leaving the part only pauses the repeats; the timer runs on, and they resume when the
    // pointer returns.
    FollowPointer(hwnd, state);
    if (state.pointerOnPart) Report(hwnd, CodeOf(state.pressed));
}

void Press(HWND hwnd, ScrollBarState& state, LPARAM lParam)
{
    // SetFocus runs other handlers before it returns, so the layout is measured after it.
    if ((StyleOf(hwnd) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
    ScrollLayout layout = LayoutOf(hwnd, state);
    int along = AlongOf(hwnd, lParam);
    ScrollPart part = PartAt(layout, along);
    if (part == ScrollPart::None) return;
    // Capture brings the moves and the button release here even when the pointer is outside the
    // bar.
    SetCapture(hwnd);
    state.pressed = part;
    state.pointerOnPart = true;
    state.pointerAlong = along;
    state.pointerAcross = AcrossOf(hwnd, lParam);
    if (part == ScrollPart::Thumb) {
        // Keeps the grabbed point under the pointer: a press at 97 on a thumb starting at 92 gives
        // 5, so moving to 98 puts the start at 93.
        state.dragOffset = along - layout.thumbStart;
        state.trackThumbStart = layout.thumbStart;
        // Starting from the current position means a press without movement sends no
        // SB_THUMBTRACK.
        state.trackPos = state.pos;
    } else {
        Report(hwnd, CodeOf(part));
        SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    Redraw(hwnd);
}

// The inverse of ThumbStartFor, rounded to the nearest position by adding half of travel. With
// travel 152, shaft start 16 and range 0 to 100, a start of 93 gives (77 * 100 + 76) / 152 = 51. A
// thumb that fills the shaft has travel 0, and the test avoids dividing by it.
void DragThumb(HWND hwnd, ScrollBarState& state, int along)
{
    ScrollLayout layout = LayoutOf(hwnd, state);
    int travel = layout.ShaftEnd() - layout.ShaftStart() - layout.thumbSize;
    int start = std::clamp(along - state.dragOffset, layout.ShaftStart(), layout.ShaftStart() + travel);
    int range = state.max - state.min;
    int pos = state.min + (travel > 0 ? static_cast<int>((static_cast<long>(start - layout.ShaftStart()) * range +
                                                          travel / 2) / travel)
                                      : 0);
    if (start != state.trackThumbStart) {
        state.trackThumbStart = start;
        Redraw(hwnd);
    }
    // Several pixels can stand for one position, so the thumb may move on screen without a report.
    // state.pos is left alone; changing it is up to the parent.
    if (pos == state.trackPos) return;
    state.trackPos = pos;
    Report(hwnd, SB_THUMBTRACK, pos);
}

void Move(HWND hwnd, ScrollBarState& state, LPARAM lParam)
{
    if (state.pressed == ScrollPart::None) return;
    state.pointerAlong = AlongOf(hwnd, lParam);
    state.pointerAcross = AcrossOf(hwnd, lParam);
    if (state.pressed == ScrollPart::Thumb) DragThumb(hwnd, state, state.pointerAlong);
    else FollowPointer(hwnd, state);
}

// Ends a press however it stops: button up, lost focus or WM_CANCELMODE.
void Release(HWND hwnd, ScrollBarState& state)
{
    if (state.pressed == ScrollPart::None) return;
    ScrollPart part = state.pressed;
    // Cleared before the parent is told, so that a second Release, say from a focus change in its
    // handler, returns at the test above and nothing is reported twice.
    state.pressed = ScrollPart::None;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
    Redraw(hwnd);
    // The final position goes out before SB_ENDSCROLL, giving the parent its chance to call
    // SetScrollPos before the repaint shows the thumb at pos.
    if (part == ScrollPart::Thumb) Report(hwnd, SB_THUMBPOSITION, state.trackPos);
    Report(hwnd, SB_ENDSCROLL);
}

// Both pairs of arrow keys work on either orientation. When the result is false, code is left
// unset and must not be read.
bool KeyCode(WPARAM key, WPARAM& code)
{
    switch (key) {
    case VK_LEFT:
    case VK_UP: code = SB_LINEUP; return true;
    case VK_RIGHT:
    case VK_DOWN: code = SB_LINEDOWN; return true;
    case VK_PRIOR: code = SB_PAGEUP; return true;
    case VK_NEXT: code = SB_PAGEDOWN; return true;
    case VK_HOME: code = SB_TOP; return true;
    case VK_END: code = SB_BOTTOM; return true;
    default: return false;
    }
}

void PaintButtonPart(HDC dc, const RECT& rect, bool sunken)
{
    FrameSolid(dc, rect, kBlack);
    RECT face = rect;
    InflateRect(&face, -1, -1);
    DrawFace(dc, face, sunken, 1);
}

void PaintScrollBar(HWND hwnd, const ScrollBarState& state)
{
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    ScrollLayout layout = LayoutOf(hwnd, state);
    bool vertical = IsVertical(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    FrameSolid(dc, client, kBlack);
    RECT shaft = PartRect(hwnd, layout, layout.ShaftStart(), layout.ShaftEnd());
    // Inset only across the bar, to spare the outer frame; the arrow buttons cover the ends.
    if (vertical) InflateRect(&shaft, -1, 0);
    else InflateRect(&shaft, 0, -1);
    FillSolid(dc, shaft, kLightShaft);

    bool enabled = IsWindowEnabled(hwnd);
    COLORREF arrowColor = enabled ? kBlack : GetSysColor(COLOR_GRAYTEXT);
    auto arrow = [&](ScrollPart part, int from, int to, ArrowDirection direction) {
        RECT r = PartRect(hwnd, layout, from, to);
        bool sunken = state.pressed == part && state.pointerOnPart;
        PaintButtonPart(dc, r, sunken);
        InflateRect(&r, -1, -1);
        if (sunken) OffsetRect(&r, 1, 1);
        DrawArrow(dc, r, direction, arrowColor);
    };
    arrow(ScrollPart::LineUp, 0, layout.arrow, vertical ? ArrowDirection::Up : ArrowDirection::Left);
    arrow(ScrollPart::LineDown, layout.ShaftEnd(), layout.length, vertical ? ArrowDirection::Down : ArrowDirection::Right);
    if (layout.thumbSize == 0) return;

    if ((state.pressed == ScrollPart::PageUp || state.pressed == ScrollPart::PageDown) && state.pointerOnPart) {
        RECT page = state.pressed == ScrollPart::PageUp
                        ? PartRect(hwnd, layout, layout.ShaftStart(), layout.thumbStart)
                        : PartRect(hwnd, layout, layout.thumbStart + layout.thumbSize, layout.ShaftEnd());
        RECT inside;
        // Clipping to the shaft keeps the frame from being inverted, and an empty page area is
        // skipped.
        if (IntersectRect(&inside, &page, &shaft)) InvertRect(dc, &inside);
    }
    RECT thumb = PartRect(hwnd, layout, layout.thumbStart, layout.thumbStart + layout.thumbSize);
    PaintButtonPart(dc, thumb, false);
    if (state.focused) {
        InflateRect(&thumb, -3, -3);
        DrawFocusRect(dc, &thumb);
    }
}

LRESULT ScrollBarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        ScrollBars.Create(hwnd);
        return 0;
    }
    // Messages that arrive before WM_CREATE or after WM_NCDESTROY have no state and get default
    // handling. Holding found through the call keeps state valid even if the parent destroys the
    // bar during a report.
    auto found = ScrollBars.Find(hwnd);
    if (!found) return DefWindowProc(hwnd, msg, wParam, lParam);
    ScrollBarState& state = *found;
    switch (msg) {
    case WM_NCDESTROY:
        ScrollBars.Remove(hwnd);
        break;
    case WM_PAINT:
        PaintScrollBar(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
    case WM_SIZE:
        Redraw(hwnd);
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave the arrow keys to the bar instead of moving the focus.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state.focused = msg == WM_SETFOCUS;
        if (!state.focused) Release(hwnd, state);
        Redraw(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        Press(hwnd, state, lParam);
        return 0;
    case WM_MOUSEMOVE:
        Move(hwnd, state, lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        Release(hwnd, state);
        return 0;
    case WM_TIMER:
        if (wParam != kRepeatTimer) break;
        // Setting the same timer again replaces the first, longer delay. It comes before the
        // report so that a Release during the report still stops the timer.
        SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
        RepeatPressedPart(hwnd, state);
        return 0;
    case WM_KEYDOWN: {
        WPARAM code;
        if (!KeyCode(wParam, code)) break;
        Report(hwnd, code);
        return 0;
    }
    case WM_KEYUP: {
        WPARAM code;
        if (!KeyCode(wParam, code)) break;
        Report(hwnd, SB_ENDSCROLL);
        return 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The scroll bar control behind a handle, for SB_CTL; the window's own scroll bars
// (SB_HORZ, SB_VERT) are not provided.
std::shared_ptr<ScrollBarState> ControlFor(HWND hwnd, int bar)
{
    return bar == SB_CTL ? ScrollBars.Find(hwnd) : nullptr;
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass("SCROLLBAR", ScrollBarWndProc, 0, IDC_ARROW); }

}  // namespace platform::controls

using platform::controls::ControlFor;

// Sends nothing to the parent, so it can be called from a WM_HSCROLL or WM_VSCROLL handler without
// looping. Returns the previous position, or 0 if there is no such control.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    auto state = ControlFor(hWnd, nBar);
    if (!state) return 0;
    int old = state->pos;
    state->pos = std::clamp(nPos, state->min, state->max);
    if (bRedraw && state->pos != old) InvalidateRect(hWnd, nullptr, FALSE);
    return old;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    auto state = ControlFor(hWnd, nBar);
    return state ? state->pos : 0;
}

void SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    auto state = ControlFor(hWnd, nBar);
    if (!state) return;
    // The platform allows at most 32767 between the ends; a reversed range is empty.
    state->min = nMinPos;
    // A range of 0 to 40000 ends at 32767, and 10 to 5 becomes 10 to 10, which shows no thumb. pos
    // is then pulled into the new range without a report.
    state->max = std::clamp(nMaxPos, nMinPos, nMinPos + platform::controls::kLargestRange);
    state->pos = std::clamp(state->pos, state->min, state->max);
    if (bRedraw) InvalidateRect(hWnd, nullptr, FALSE);
}

void GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos)
{
    auto state = ControlFor(hWnd, nBar);
    // Either pointer may be null; without a control the ends read as 0.
    if (lpMinPos) *lpMinPos = state ? state->min : 0;
    if (lpMaxPos) *lpMaxPos = state ? state->max : 0;
}
