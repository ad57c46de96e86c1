// Default processing of window messages: what a window gets for every message its own
// procedure passes on. Keys that stand for system commands are turned into WM_SYSCOMMAND
// here, so a procedure that handles the key itself sees it first.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/user/nonclient.h"
#include "platform/user/system_menu.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// Answers a message by looking up the Window object and switching on the message, often by raising
// another one. System keys and a press on the system menu box reach the top-level window as
// WM_SYSCOMMAND; if its procedure passes that on, SystemCommand acts on it, and a close command
// posts WM_CLOSE, whose default destroys the window. A child asks its parent before it sets the
// cursor or answers a mouse activation. The Window object carries the state between messages, such
// as the text and the active look of the caption that later painting reads. A handle without a
// Window object gets 0.
bool AltHeld(LPARAM lParam)
{
    return (static_cast<DWORD>(lParam) & (1u << 29)) != 0;
}

// A system command from its key, unless the system menu has it grey.
void CommandFromKey(HWND hwnd, UINT command, LPARAM lParam = 0)
{
    // The menu checked and the window told are the top-level one's, so a key pressed in a child
    // control acts on the window around it.
    const HWND top = TopLevelOf(hwnd);
    if (top && SystemCommandEnabled(top, command)) SendMessage(top, WM_SYSCOMMAND, command, lParam);
}

LRESULT SystemKeyDown(HWND hwnd, WPARAM key, LPARAM lParam)
{
    // WM_SYSKEYDOWN can also come without Alt, when no window has the focus; such keys are no
    // system commands.
    if (!AltHeld(lParam)) return 0;
    // GetKeyState is negative while a key is down, so Alt+Shift+Tab goes to the previous window
    // and Alt+Tab to the next.
    if (key == VK_F4) CommandFromKey(hwnd, SC_CLOSE);
    else if (key == VK_TAB) CommandFromKey(hwnd, GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW);
    else if (key == VK_SPACE) CommandFromKey(hwnd, SC_KEYMENU, ' ');
    return 0;
}

LRESULT SystemCommand(HWND hwnd, const Window& w, WPARAM command)
{
    // The low four bits of the command belong to the system and may be set, so they are masked
    // off: 0xF012 is handled as 0xF010, SC_MOVE.
    switch (command & 0xFFF0) {
    // Posted, not sent, so the window is not destroyed while its procedure is still inside this
    // WM_SYSCOMMAND.
    case SC_CLOSE: PostMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MOVE: {
        // The message's own point is not passed in, so the move starts from where the pointer is
        // now.
        POINT pt;
        GetCursorPos(&pt);
        TrackCaptionMove(hwnd, pt.x, pt.y);
        break;
    }
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        if (w.style & WS_SYSMENU) TrackSystemMenu(hwnd);
        break;
    case SC_NEXTWINDOW: SwitchTopLevel(true); break;
    case SC_PREVWINDOW: SwitchTopLevel(false); break;
    default: break;   // SC_TASKLIST and the rest: there is no task list, nor minimizing
    }
    return 0;
}

LRESULT HitTest(const Window& w, LPARAM lParam)
{
    // The cast to a signed 16-bit value keeps points left of or above the screen's origin
    // negative: 0xFFFB is -5, not 65531.
    const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
    if (!IsChildWindow(w)) {
        switch (HitTestNonClient(w.handle, x, y)) {
        case NonClientPart::Client: return HTCLIENT;
        case NonClientPart::Caption: return HTCAPTION;
        case NonClientPart::SystemMenuBox: return HTSYSMENU;
        case NonClientPart::Frame: return HTBORDER;
        case NonClientPart::Nowhere: return HTNOWHERE;
        }
    }
    // The client area is tested first, so a point that only the outer rectangle holds must be on
    // the border. Right and bottom edges are exclusive: a client area from 10 to 50 holds 49 but
    // not 50.
    const ScreenRect client = ClientScreenRect(w), outer = WindowScreenRect(w);
    if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) return HTCLIENT;
    if (x >= outer.left && x < outer.right && y >= outer.top && y < outer.bottom) return HTBORDER;
    return HTNOWHERE;
}

LRESULT SetCursorFor(HWND hwnd, const Window& w, WPARAM under, LPARAM lParam)
{
    // A parent may choose the pointer for its children.
    if (IsChildWindow(w) && SendMessage(w.parent, WM_SETCURSOR, under, lParam)) return TRUE;
    // A parent asked on behalf of its child gets here with the child's handle in under. It returns
    // FALSE and sets nothing, which leaves the choice to the child.
    if (under != hwnd) return FALSE;
    if (static_cast<int16_t>(LOWORD(lParam)) == HTCLIENT) ApplyCursorForWindow(hwnd);
    else SetCursor(LoadCursor(0, IDC_ARROW));
    return FALSE;
}

LRESULT ControlColors(WPARAM dc, LPARAM lParam)
{
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    if (HIWORD(lParam) == CTLCOLOR_SCROLLBAR) {
        SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
        return GetStockObject(LTGRAY_BRUSH);
    }
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetStockObject(WHITE_BRUSH);
}

LRESULT GetText(const Window& w, WPARAM size, LPARAM buffer)
{
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    // One byte is kept for the terminator: a size of 5 with the text "Hello" copies "Hell" and
    // returns 4.
    const size_t n = std::min(w.text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, w.text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

}  // namespace

}  // namespace platform

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace platform;
    Window* w = FindWindowObject(hWnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A name may be an integer resource id in place of a pointer; reading that as a string
        // would fault.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_ERASEBKGND: {
        const HBRUSH brush = w->windowClass->background;
        // The 0 tells the sender that the background was not erased, here because the class has no
        // brush or there is no DC to draw on.
        if (!brush || !wParam) return 0;
        RECT client;
        GetClientRect(hWnd, &client);
        FillRect(wParam, &client, brush);
        return 1;
    }
    case WM_PAINT: {
        // The empty pair validates the update region. Without it the window would stay invalid and
        // WM_PAINT would keep coming.
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_NCPAINT: PaintNonClient(hWnd, !IsChildWindow(*w) && w->captionActive); return 0;
    case WM_NCACTIVATE:
        // Stored even when the window is hidden and nothing is drawn now, because the next
        // WM_NCPAINT takes the caption's look from it.
        w->captionActive = wParam != 0;
        if (!IsChildWindow(*w) && IsShown(*w)) PaintNonClient(hWnd, wParam != 0);
        return TRUE;
    case WM_ACTIVATE:
        if (wParam != WA_INACTIVE) SetFocus(hWnd);
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (!IsChildWindow(*w)) {
            // WS_CAPTION is made of two style bits, so the whole mask is compared; a plain border
            // has one of them but no title to redraw.
            if ((w->style & WS_CAPTION) == WS_CAPTION) InvalidateNonClient(hWnd);
            CurrentPresentation().SetTopLevelTitle(hWnd, w->text);
        }
        return TRUE;
    case WM_GETTEXT: return GetText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETCURSOR: return SetCursorFor(hWnd, *w, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A nonzero answer from the parent stands; 0 means it has no opinion, and the window is
        // activated.
        if (IsChildWindow(*w))
            if (const LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
        return MA_ACTIVATE;
    case WM_NCHITTEST: return HitTest(*w, lParam);
    case WM_NCLBUTTONDOWN: {
        // The press may land on a child, but it is the top-level window that moves or opens its
        // menu.
        const HWND top = TopLevelOf(hWnd);
        if (wParam == HTCAPTION)
            TrackCaptionMove(top, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        else if (wParam == HTSYSMENU)
            SendMessage(top, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
        return 0;
    }
    case WM_SYSKEYDOWN: return SystemKeyDown(hWnd, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && GetKeyState(VK_CONTROL) < 0) CommandFromKey(hWnd, SC_TASKLIST);
        return 0;
    case WM_SYSCOMMAND: return SystemCommand(hWnd, *w, wParam);
    case WM_CTLCOLOR: return ControlColors(wParam, lParam);
    default: return 0;
    }
}
