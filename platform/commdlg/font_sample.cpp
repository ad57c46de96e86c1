/*
 * Paints a fixed text in the look last given to its window. SetSampleLook stores the look in a map
 * keyed by window and invalidates the window; the next WM_PAINT reads it from there, and
 * WM_NCDESTROY removes it. Until a look is set, only the background is painted. The class must be
 * registered before a sample window is created.
 */
#include <memory>
#include <unordered_map>

#include "platform/commdlg/font_dialog_parts.h"
#include "platform/user/controls/control_common.h"

namespace platform::commdlg {
namespace {

constexpr char kSampleText[] = "AaBbYyZz";

struct SampleLook {
    LOGFONT font{};
    COLORREF colour = 0;
};

std::unordered_map<HWND, SampleLook> Samples;

// The text is clipped to the window: a large size shows its middle, as on the platform.
void PaintSample(HWND hwnd)
{
    controls::PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client;
    GetClientRect(hwnd, &client);
    controls::ControlBackground background(hwnd, dc, CTLCOLOR_STATIC);
    FillRect(dc, &client, background.brush());
    auto it = Samples.find(hwnd);
    if (it == Samples.end()) return;
    HFONT font = CreateFontIndirect(&it->second.font);
    if (!font) return;
    {
        // The inner block ends the guard before DeleteObject, because a font must not be deleted
        // while it is selected into a DC.
        controls::SelectGuard select(dc, font);
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, it->second.colour);
        DrawText(dc, kSampleText, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    DeleteObject(font);
}

LRESULT SampleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: PaintSample(hwnd); return 0;
    // Claims the erasing as done, since PaintSample fills the whole client area itself.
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
    static bool registered = false;
    if (registered) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = SampleWndProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kFontSampleClass;
    // A failed registration leaves the flag false, so the next call tries again.
    registered = RegisterClass(&wc) != 0;
}

void SetSampleLook(HWND sample, const LOGFONT& font, COLORREF colour)
{
    if (!IsWindow(sample)) return;
    Samples[sample] = SampleLook{font, colour};
    InvalidateRect(sample, nullptr, TRUE);
}

}  // namespace platform::commdlg
