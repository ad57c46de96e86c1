// STATIC: text labels (left, centred, right, single line, no wrap), icons, and black,
// grey or white rectangles and frames. A static takes no input.
#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_common.h"
#include "platform/user/controls/face.h"

namespace platform::controls {
namespace {

// Plain handles: dropping the state frees neither the font nor the icon.
struct StaticState {
    HFONT font = 0;
    HICON icon = 0;
};

StateTable<StaticState> Statics;

// The low four bits hold one kind, not separate flags; options such as SS_NOPREFIX lie above them.
DWORD StaticKind(HWND hwnd) { return StyleOf(hwnd) & 0x0F; }

// A static showing an icon takes the icon's size, whatever size it was made with.
void SizeToIcon(HWND hwnd, HICON icon)
{
    int width = 0, height = 0;
    // If the size cannot be read, the window keeps the one it has.
    if (GetIconSize(icon, width, height))
        SetWindowPos(hwnd, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns the icon shown before, so the caller can dispose of it. Passing 0 removes the icon but
// leaves the window's size as it was.
HICON SetStaticIcon(HWND hwnd, StaticState& state, HICON icon)
{
    HICON old = state.icon;
    state.icon = icon;
    if (icon) SizeToIcon(hwnd, icon);
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

void StartStatic(HWND hwnd, const CREATESTRUCT* create)
{
    // The state must exist before any resizing, since SetWindowPos sends messages back to this
    // window's procedure.
    auto state = Statics.Create(hwnd);
    if (StaticKind(hwnd) != SS_ICON) return;
    // For an icon static the window text given at creation is the name of an icon resource, not a
    // label.
    HICON icon = create && create->lpszName && create->lpszName[0] ? LoadIcon(create->hInstance, create->lpszName) : 0;
    // As on the platform, an icon static that names no icon has no size until one is set.
    if (icon)
        SetStaticIcon(hwnd, *state, icon);
    else
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// SS_LEFT falls to the default and wraps. SS_LEFTNOWORDWRAP adds no flag, so lines break only at
// line ends in the text, while SS_SIMPLE stays on one line. Unless SS_NOPREFIX is set, an
// ampersand underlines the next character. SS_CENTER with SS_NOPREFIX gives DT_EXPANDTABS,
// DT_CENTER, DT_WORDBREAK and DT_NOPREFIX.
UINT TextFormat(DWORD style)
{
    UINT format = DT_EXPANDTABS;
    switch (style & 0x0F) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return format;
}

// Called only for the six rectangle and frame kinds, so the default means the two white ones.
COLORREF RectColor(DWORD kind)
{
    switch (kind) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return kBlack;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return GetSysColor(COLOR_BTNSHADOW);
    default: return kWhite;
    }
}

void PaintStatic(HWND hwnd, const StaticState& state)
{
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = StyleOf(hwnd);
    DWORD kind = style & 0x0F;
    ControlBackground background(hwnd, dc, CTLCOLOR_STATIC);
    switch (kind) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        FillSolid(dc, client, RectColor(kind));
        return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        FillRect(dc, &client, background.brush());
        FrameSolid(dc, client, RectColor(kind));
        return;
    case SS_ICON:
        FillRect(dc, &client, background.brush());
        if (state.icon) DrawIcon(dc, 0, 0, state.icon);
        return;
    default:
        break;
    }
    // Filled before the test for empty text, so that clearing a label also wipes the old words
    // from the screen.
    FillRect(dc, &client, background.brush());
    std::string text = WindowText(hwnd);
    if (text.empty()) return;
    // state.font is 0 until WM_SETFONT arrives.
    SelectGuard font(dc, FontOrSystem(state.font));
    SetBkMode(dc, TRANSPARENT);
    // Set just before drawing, so it replaces whatever text colour the dc had.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &client, TextFormat(style));
}

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        StartStatic(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    auto state = Statics.Find(hwnd);
    if (!state) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        Statics.Remove(hwnd);
        break;
    case WM_PAINT:
        PaintStatic(hwnd, *state);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased; PaintStatic fills the whole client area itself, for
        // each kind.
        return 1;
    case WM_SETTEXT: {
        // The default handler stores the text first; the repaint then reads it back through
        // WindowText.
        LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        state->font = static_cast<HFONT>(wParam);
        // The low word of lParam says whether to redraw at once.
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return state->font;
    case STM_SETICON:
        return SetStaticIcon(hwnd, *state, static_cast<HICON>(wParam));
    case STM_GETICON:
        return state->icon;
    case WM_GETDLGCODE:
        // Tells the dialog manager that this is a static, which takes no keyboard input.
        return DLGC_STATIC;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() { RegisterControlClass("STATIC", StaticWndProc, 0, IDC_ARROW); }

}  // namespace platform::controls
