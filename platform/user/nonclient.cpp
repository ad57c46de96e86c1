// Frames and captions in the platform's look: a modal frame of a black line, a band in
// the caption's colour and a black line; a caption dark blue with white text when
// active, white with black text when not; the system-menu box at its left.
#include <windows.h>

#include <algorithm>

#include "platform/user/dc_guards.h"
#include "platform/user/modal_loop.h"
#include "platform/user/nonclient.h"
#include "platform/user/nonclient_layout.h"

namespace platform {

namespace {

// Draws and hit-tests window frames and runs the modal move of a caption. LayOutNonClient computes
// the geometry afresh on each call, in window coordinates, and both PaintNonClient and
// HitTestNonClient read it, so what is drawn and what can be clicked agree. TrackCaptionMove takes
// the capture and lends a CaptionMove to RunModalLoop, which offers it messages through Take until
// done() is true.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    // Callers subtract borders without checking sizes, so a window smaller than its frame yields
    // inverted rectangles, which are dropped here.
    if (right <= left || bottom <= top) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
           static_cast<int16_t>(bottom)};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A rectangle's outline, thickness pixels wide, inside it.
void Outline(HDC dc, int left, int top, int right, int bottom, int thickness, COLORREF color)
{
    // The strips overlap at the corners, which does not show because they share one solid colour.
    Fill(dc, left, top, right, top + thickness, color);
    Fill(dc, left, bottom - thickness, right, bottom, color);
    Fill(dc, left, top, left + thickness, bottom, color);
    Fill(dc, right - thickness, top, right, bottom, color);
}

// Grey, with a short bar that has a white face, a black edge and a dark-grey shadow.
void PaintSystemMenuBox(HDC dc, const NonClientLayout& l)
{
    const ScreenRect& b = l.systemMenuBox;
    Fill(dc, b.left, b.top, b.right, b.bottom, kGrey);
    // This dividing line lies one pixel outside the box, which is why PaintCaption starts the
    // title at right + 1.
    Fill(dc, b.right, b.top, b.right + 1, b.bottom, kBlack);
    const int width = b.right - b.left, height = b.bottom - b.top;
    // A box of 18 by 18 gives a bar 12 wide and 5 high, placed 3 from the left and 6 from the top.
    // The shadow goes first, one pixel down and right, then the black bar covers most of it, and
    // the white face leaves a one-pixel edge.
    const int barW = std::max(5, width * 2 / 3), barH = 5;
    const int x = b.left + (width - barW) / 2, y = b.top + (height - barH) / 2;
    Fill(dc, x + 1, y + 1, x + barW + 1, y + barH + 1, kDarkGrey);
    Fill(dc, x, y, x + barW, y + barH, kBlack);
    Fill(dc, x + 1, y + 1, x + barW - 1, y + barH - 1, kWhite);
}

void PaintCaption(HWND hwnd, HDC dc, const NonClientLayout& l, bool active)
{
    const ScreenRect& c = l.caption;
    // The caption's last row is kept for the black line, so both the background and the text
    // rectangle stop at bottom - 1.
    Fill(dc, c.left, c.top, c.right, c.bottom - 1, active ? kActiveCaption : kWhite);
    Fill(dc, c.left, c.bottom - 1, c.right, c.bottom, kBlack);
    if (l.hasSystemMenu) PaintSystemMenuBox(dc, l);

    char text[256];
    const int length = GetWindowText(hwnd, text, sizeof text);
    if (length <= 0) return;
    RECT textRect{static_cast<int16_t>(l.hasSystemMenu ? l.systemMenuBox.right + 1 : c.left),
                  static_cast<int16_t>(c.top), static_cast<int16_t>(c.right), static_cast<int16_t>(c.bottom - 1)};
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, active ? kWhite : kBlack);
    // DT_NOPREFIX draws an ampersand in a title as itself instead of underlining the next letter.
    DrawText(dc, text, length, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont) SelectObject(dc, oldFont);
}

// A move follows the pointer, or the arrow keys by a step; a button or Enter ends it where
// it is, Esc puts the window back. The caption always stays within reach on the screen.
class CaptionMove {
public:
    // x and y are the screen point where the caption was grabbed; the window's rectangle at this
    // moment is the base for every later pointer position.
    CaptionMove(HWND hwnd, int x, int y) : hwnd_(hwnd), grabX_(x), grabY_(y)
    {
        GetWindowRect(hwnd, &start_);
        x_ = start_.left;
        y_ = start_.top;
    }

    bool done() const { return done_; }

    // True for the input the move uses up; everything else is delivered as usual.
    bool Take(const MSG& msg)
    {
        switch (msg.message) {
        case WM_MOUSEMOVE:
        // Measured from the start, not from the last position, so clamping adds no drift: a window
        // at left 100 grabbed at 150 goes to 130 when the pointer is at 180. It also means that a
        // pointer move overrides earlier arrow-key steps. msg.pt is in screen coordinates, so
        // client and non-client moves need no separate handling.
        case WM_NCMOUSEMOVE: MoveTo(start_.left + msg.pt.x - grabX_, start_.top + msg.pt.y - grabY_); return true;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_RBUTTONDOWN: done_ = true; return true;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: Key(msg.wParam); return true;
        // Other keyboard and mouse input is swallowed so that no window reacts to it during the
        // move; timers, painting and the rest return false and are dispatched.
        default: return (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                        (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
        }
    }

private:
    static constexpr int kKeyStep = 8;

    void Key(WPARAM key)
    {
        switch (key) {
        case VK_LEFT: MoveTo(x_ - kKeyStep, y_); break;
        case VK_RIGHT: MoveTo(x_ + kKeyStep, y_); break;
        case VK_UP: MoveTo(x_, y_ - kKeyStep); break;
        case VK_DOWN: MoveTo(x_, y_ + kKeyStep); break;
        case VK_RETURN: done_ = true; break;
        case VK_ESCAPE:
            MoveTo(start_.left, start_.top);
            done_ = true;
            break;
        default: break;
        }
    }

    void MoveTo(int x, int y)
    {
        const int width = start_.right - start_.left, height = start_.bottom - start_.top;
        const int reach = GetSystemMetrics(SM_CYCAPTION);
        const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        // With a reach of 20, a window 200 wide on a 640-pixel screen may have x from -180 to 620,
        // leaving 20 pixels visible at either side. The top edge never goes above 0, as the
        // caption is there. std::max keeps the upper bound from falling below the lower one, which
        // std::clamp requires.
        x = std::clamp(x, reach - width, std::max(reach - width, screenW - reach));
        y = std::clamp(y, 0, std::max(0, screenH - reach));
        // A pointer pushing against a limit gives the same position again and again; returning
        // here spares the window a move and repaint each time.
        if (x == x_ && y == y_) return;
        x_ = x;
        y_ = y;
        MoveWindow(hwnd_, x, y, width, height, TRUE);
    }

    HWND hwnd_;
    int grabX_, grabY_;
    // Serves pointer moves, the unchanged size and the return on Esc, so it must not be updated
    // while moving.
    RECT start_{};
    int x_ = 0, y_ = 0;
    bool done_ = false;
};

}  // namespace

NonClientLayout LayOutNonClient(HWND hwnd)
{
    NonClientLayout l;
    RECT window;
    GetWindowRect(hwnd, &window);
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
    l.metrics = FrameMetricsFor(style, exStyle);
    l.width = window.right - window.left;
    l.height = window.bottom - window.top;
    l.originX = window.left;
    l.originY = window.top;
    // The left thickness also serves as the frame's thickness at the top, because metrics.top
    // already includes the caption.
    const int side = l.metrics.left;
    if (l.metrics.captionHeight > 0) {
        // With a frame of 4, a caption height of 19 and a window width of 200 this is {4, 4, 196,
        // 23}. The box below is then 18 square, {4, 4, 22, 22}, leaving row 22 to the black line.
        l.caption = {side, side, l.width - l.metrics.right, side + l.metrics.captionHeight};
        l.hasSystemMenu = (style & WS_SYSMENU) != 0;
        if (l.hasSystemMenu) {
            const int box = l.metrics.captionHeight - 1;
            l.systemMenuBox = {side, side, std::min(side + box, l.caption.right), side + box};
        }
    }
    l.client = {l.metrics.left, l.metrics.top, l.width - l.metrics.right, l.height - l.metrics.bottom};
    return l;
}

void PaintNonClient(HWND hwnd, bool active)
{
    if (!IsWindow(hwnd)) return;
    const NonClientLayout l = LayOutNonClient(hwnd);
    WindowDC dc(hwnd, false);
    if (!dc.dc()) return;
    const FrameMetrics& m = l.metrics;
    // Three pixels is the least that holds line, band and line. A thickness of 4 gives a black
    // line at 0, a band of two pixels at 1 and 2, and a black line at 3; thinner frames are plain
    // black.
    if (m.left >= 3) {
        Outline(dc.dc(), 0, 0, l.width, l.height, 1, kBlack);
        Outline(dc.dc(), 1, 1, l.width - 1, l.height - 1, m.left - 2, active ? kActiveCaption : kWhite);
        Outline(dc.dc(), m.left - 1, m.left - 1, l.width - m.left + 1, l.height - m.left + 1, 1, kBlack);
    } else if (m.left > 0) {
        Outline(dc.dc(), 0, 0, l.width, l.height, m.left, kBlack);
    }
    if (m.captionHeight > 0) PaintCaption(hwnd, dc.dc(), l, active);
}

NonClientPart HitTestNonClient(HWND hwnd, int screenX, int screenY)
{
    if (!IsWindow(hwnd)) return NonClientPart::Nowhere;
    const NonClientLayout l = LayOutNonClient(hwnd);
    const int x = screenX - l.originX, y = screenY - l.originY;
    auto inside = [&](const ScreenRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    if (x < 0 || y < 0 || x >= l.width || y >= l.height) return NonClientPart::Nowhere;
    // Order matters: the system-menu box lies inside the caption, so it must be tested before it.
    // Whatever is in the window but in none of the three parts is frame.
    if (inside(l.client)) return NonClientPart::Client;
    if (l.hasSystemMenu && inside(l.systemMenuBox)) return NonClientPart::SystemMenuBox;
    if (l.metrics.captionHeight > 0 && inside(l.caption)) return NonClientPart::Caption;
    return NonClientPart::Frame;
}

}  // namespace platform

namespace platform {

void TrackCaptionMove(HWND hwnd, int screenX, int screenY)
{
    if (!IsWindow(hwnd)) return;
    CaptionMove move(hwnd, screenX, screenY);
    // With the capture set, moves reach this window even when the pointer runs ahead of it and
    // leaves its rectangle.
    const HWND oldCapture = SetCapture(hwnd);
    RunModalLoop(hwnd, [&] { return move.done(); }, MSGF_MOVE, [&](MSG& msg) { return move.Take(msg); });
    // The capture is handed back only if this window still holds it, since code run by the loop
    // may have given it to another window.
    if (GetCapture() == hwnd) {
        if (oldCapture) SetCapture(oldCapture);
        else ReleaseCapture();
    }
}

}  // namespace platform
