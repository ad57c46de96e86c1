/*
 * Helpers the controls share for notifying a parent, reading text, measuring fonts and having a
 * parent draw or colour a control. Requests go to the parent synchronously through SendMessage, so
 * its handler has finished before drawing goes on.
 */
#include "platform/user/controls/control_common.h"

#include <vector>

namespace platform::controls {

void Notify(HWND control, WORD code, HWND target)
{
    if (!target) target = GetParent(control);
    if (!target) return;
    // The control's handle travels in the low word and the code in the high word, which is how
    // ComboWndProc tells its list from its edit box.
    SendMessage(target, WM_COMMAND, GetWindowWord(control, GWW_ID), MAKELPARAM(control, code));
}

std::string WindowText(HWND hwnd)
{
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    int got = GetWindowText(hwnd, buffer.data(), length + 1);
    return std::string(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

HFONT FontOrSystem(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

int FontHeight(HWND hwnd, HFONT font)
{
    WindowDC dc(hwnd);
    TEXTMETRIC metrics{};
    if (dc.dc()) {
        SelectGuard select(dc.dc(), FontOrSystem(font));
        GetTextMetrics(dc.dc(), &metrics);
    }
    // Without a DC or metrics the height falls back to 16, so layouts never get zero.
    return metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

void DrawItemForOwner(DRAWITEMSTRUCT item)
{
    HWND owner = GetParent(item.hwndItem);
    if (!owner) return;
    // Whatever the owner selects or clips while drawing is undone by RestoreDC.
    int saved = SaveDC(item.hDC);
    SendMessage(owner, WM_DRAWITEM, static_cast<WPARAM>(item.CtlID), reinterpret_cast<LPARAM>(&item));
    RestoreDC(item.hDC, saved);
}

long TextWidth(HDC dc, const char* text, size_t n)
{
    // The extent's width is only 16 bits, so long text is summed in pieces: 600 characters go as
    // 256, 256 and 88.
    constexpr size_t kPiece = 256;
    long width = 0;
    for (size_t done = 0; done < n; done += kPiece) {
        size_t count = n - done < kPiece ? n - done : kPiece;
        width += LOWORD(GetTextExtent(dc, text + done, static_cast<int>(count)));
    }
    return width;
}

ControlBackground::ControlBackground(HWND control, HDC dc, int ctlColorType)
{
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    HWND parent = GetParent(control);
    if (parent)
        brush_ = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, ctlColorType)));
    if (!brush_) {
        // The parent may have changed the colours yet returned no brush, so both are set again.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        brush_ = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        owned_ = true;
    }
}

ControlBackground::~ControlBackground()
{
    if (owned_ && brush_) DeleteObject(brush_);
}

}  // namespace platform::controls
