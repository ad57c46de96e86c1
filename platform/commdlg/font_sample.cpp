/*
 * Implements the small window in which the font dialog shows its sample letters. SetSampleLook
 * stores a font and colour for a window and asks for a repaint, WM_PAINT reads them back from the
 * shared map, and WM_NCDESTROY drops the entry. The class has to be registered before such a
 * window is created.
 */
#include <memory>
#include <unordered_map>

#include "platform/commdlg/font_dialog_parts.h"
#include "platform/include/module_state.h"

namespace platform::commdlg {
namespace {

constexpr char kSampleText[] = "AaBbYyZz";

struct SampleLook {
    LOGFONT font{};
    COLORREF colour = 0;
};

ModuleState<std::unordered_map<HWND, SampleLook>> SampleState(StateLayer::CommonDialogs);
auto& Samples = *SampleState;

void DrawSample(HDC dc, const RECT& client, const SampleLook& look)
{
    HFONT font = CreateFontIndirect(&look.font);
    if (!font) return;
    HGDIOBJ old = SelectObject(dc, font);
    // DT_NOCLIP lets DrawText go beyond its rectangle, so this region is what holds a large sample
    // inside the window.
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look.colour);
    RECT area = client;
    DrawText(dc, kSampleText, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    if (old) SelectObject(dc, old);
    DeleteObject(font);
}

// The background is the parent's answer to WM_CTLCOLOR, as for a static control. The
// text is clipped to the window: a large size shows its middle, as on the platform.
void PaintSample(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // Defaults, set before the parent is asked so that its answer to WM_CTLCOLOR can replace them.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    const LRESULT brush = SendMessage(GetParent(hwnd), WM_CTLCOLOR, dc, MAKELPARAM(hwnd, CTLCOLOR_STATIC));
    // A system colour's index plus one stands for its brush, used when the parent returns none.
    FillRect(dc, &client, static_cast<HBRUSH>(brush ? brush : COLOR_WINDOW + 1));
    auto it = Samples.find(hwnd);
    if (it != Samples.end()) DrawSample(dc, client, it->second);
    EndPaint(hwnd, &ps);
}

LRESULT SampleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: PaintSample(hwnd); return 0;
    // WM_PAINT fills the whole client area itself, so erasing beforehand would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCDESTROY: Samples.erase(hwnd); break;
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterFontSampleClass()
{
    static ModuleState<bool> registered(StateLayer::CommonDialogs);
    // Set only by a successful registration, so a failed one is tried again on the next call.
    if (*registered) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = SampleWndProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kFontSampleClass;
    *registered = RegisterClass(&wc) != 0;
}

void SetSampleLook(HWND sample, const LOGFONT& font, COLORREF colour)
{
    if (!IsWindow(sample)) return;
    Samples[sample] = SampleLook{font, colour};
    InvalidateRect(sample, nullptr, TRUE);
}

}  // namespace platform::commdlg
