// The system menu as a popup under the window's system-menu box. The window keeps the
// activation and the keyboard while the popup is up; a chosen item that is not grey is
// posted to the window as WM_SYSCOMMAND, a grey one does nothing.
//
// Input while the popup is up:
//   Up, Down            the previous, next item (separators skipped, wrapping)
//   a letter            the item it marks: chosen when enabled, only selected when grey
//   Enter               the selected item
//   Esc, Alt            closes without a command
//   pointer over item   selects it; a button released on an enabled item chooses it
//   button outside      closes without a command
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/include/module_state.h"
#include "platform/user/modal_loop.h"
#include "platform/user/nonclient.h"
#include "platform/user/nonclient_layout.h"
#include "platform/user/system_menu.h"

namespace platform {

namespace {

constexpr char kMenuClassName[] = "#32768";
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreyText = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr int kSeparatorHeight = 8;

bool Enabled(const SystemMenuItem& item) { return !item.separator && !(item.state & (MF_GRAYED | MF_DISABLED)); }

// What the popup is showing and which item is selected: no drawing in here.
struct MenuTracker {
    std::vector<SystemMenuItem> items;
    // -1 while nothing is selected; Step and ItemAt pass over separators, so neither leads to one
    // being selected.
    int selected = -1;
    bool done = false;
    UINT chosen = 0;   // the command to send when done, 0 for none

    // Tries at most n places, so a menu of separators alone keeps its selection. With four items,
    // the third a separator, Down from 1 passes 2 and lands on 3, then wraps to (3 + 1 + 4) % 4 =
    // 0. Adding n keeps Up from going negative: from 0 it gives (0 - 1 + 4) % 4 = 3.
    void Step(int direction)
    {
        const int n = static_cast<int>(items.size());
        int i = selected;
        for (int k = 0; k < n; ++k) {
            i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
            if (!items[i].separator) {
                selected = i;
                return;
            }
        }
    }

    // An index outside the list is ignored, so callers can pass on the -1 of ItemAt unchecked. A
    // grey item becomes selected, but done stays false and the menu stays up.
    void Choose(int index)
    {
        if (index < 0 || index >= static_cast<int>(items.size())) return;
        selected = index;
        if (!Enabled(items[index])) return;
        chosen = items[index].command;
        done = true;
    }

    void Close() { done = true; }

    // The mark is the character after the first '&', compared without case: in "S&witch To..." the
    // '&' is at 1, so text[2] is the mark and both w and W match. The first such item wins.
    int ItemWithMnemonic(char ch) const
    {
        char wanted[2] = {ch, 0};
        AnsiUpper(wanted);
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string& text = items[i].text;
            const size_t amp = text.find('&');
            if (items[i].separator || amp == std::string::npos || amp + 1 >= text.size()) continue;
            char mark[2] = {text[amp + 1], 0};
            AnsiUpper(mark);
            if (mark[0] == wanted[0]) return static_cast<int>(i);
        }
        return -1;
    }
};

struct MenuPopup {
    MenuTracker tracker;
    HWND owner = 0;
    HWND popup = 0;
    std::vector<int> tops;   // each item's top in the popup, and the bottom of the last
    int textWidth = 0, keyWidth = 0, itemHeight = 0, margin = 0;
};

// The popup on the screen; it lives on the stack of the menu's modal loop.
ModuleState<MenuPopup*> ShownPopup(StateLayer::User);
// Null except while TrackSystemMenu has a popup up. A window procedure gets only a handle, so
// PaintPopup finds the menu through this.
MenuPopup*& Current = *ShownPopup;

void SplitText(const std::string& text, std::string& label, std::string& key)
{
    const size_t tab = text.find('\t');
    label = text.substr(0, tab);
    key = tab == std::string::npos ? "" : text.substr(tab + 1);
}

int Width(HDC dc, const std::string& text, bool prefixed)
{
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r,
             DT_CALCRECT | DT_SINGLELINE | (prefixed ? 0 : DT_NOPREFIX));
    return r.right - r.left;
}

// Must run once, on a fresh MenuPopup, because it appends to tops and only ever widens the widths.
// It measures in a memory DC, as the sizes are needed before the popup window can be created.
void Measure(MenuPopup& m)
{
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    m.itemHeight = std::max<int>(tm.tmHeight + 4, 12);
    m.margin = std::max<int>(tm.tmAveCharWidth * 2, 8);
    for (const SystemMenuItem& item : m.tracker.items) {
        std::string label, key;
        SplitText(item.text, label, key);
        m.textWidth = std::max(m.textWidth, Width(dc, label, true));
        if (!key.empty()) m.keyWidth = std::max(m.keyWidth, Width(dc, key, false));
    }
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    // Row 0 is the frame. With a font 16 high, two items, a separator and one more item give tops
    // of 1, 21, 41, 49 and 69.
    int y = 1;
    for (const SystemMenuItem& item : m.tracker.items) {
        m.tops.push_back(y);
        y += item.separator ? kSeparatorHeight : m.itemHeight;
    }
    m.tops.push_back(y);
}

// The gap before the keys is two margins and exists only if some item has a key. With margin 16,
// labels 80 and keys 60 wide, the sum is 1 + 16 + 80 + 92 + 16 + 1 = 206. PaintItem relies on this
// sum when it starts the keys at 1 + 3 * 16 + 80 = 129.
int PopupWidth(const MenuPopup& m)
{
    return 1 + m.margin + m.textWidth + (m.keyWidth ? m.margin * 2 + m.keyWidth : 0) + m.margin + 1;
}

// Gives -1 on the frame and on separators. An item owns its top row but not its bottom one: with
// tops 1, 21 and 41, y = 21 belongs to item 1.
int ItemAt(const MenuPopup& m, POINT client)
{
    if (client.x < 1 || client.x >= PopupWidth(m) - 1) return -1;
    for (size_t i = 0; i + 1 < m.tops.size(); ++i)
        if (client.y >= m.tops[i] && client.y < m.tops[i + 1]) return m.tracker.items[i].separator ? -1 : static_cast<int>(i);
    return -1;
}

void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
           static_cast<int16_t>(bottom)};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void PaintItem(HDC dc, const MenuPopup& m, size_t i, int width)
{
    const SystemMenuItem& item = m.tracker.items[i];
    const int top = m.tops[i], bottom = m.tops[i + 1];
    if (item.separator) {
        FillSolid(dc, 1, top + kSeparatorHeight / 2 - 1, width - 1, top + kSeparatorHeight / 2, kBlack);
        return;
    }
    const bool selected = static_cast<int>(i) == m.tracker.selected;
    FillSolid(dc, 1, top, width - 1, bottom, selected ? kHighlight : kWhite);
    // Grey is tested first, so a selected grey item keeps its grey text on the highlight.
    SetTextColor(dc, !Enabled(item) ? kGreyText : selected ? kWhite : kBlack);
    std::string label, key;
    SplitText(item.text, label, key);
    RECT r{static_cast<int16_t>(1 + m.margin), static_cast<int16_t>(top), static_cast<int16_t>(width - 1 - m.margin),
           static_cast<int16_t>(bottom)};
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The keys line up in a column after the widest label.
    r.left = static_cast<int16_t>(1 + m.margin * 3 + m.textWidth);
    if (!key.empty())
        DrawText(dc, key.c_str(), static_cast<int>(key.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintPopup(HWND hwnd)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even with nothing to draw; without them the area would stay
    // invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc && Current && Current->popup == hwnd) {
        const MenuPopup& m = *Current;
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH black = CreateSolidBrush(kBlack);
        FrameRect(dc, &client, black);
        DeleteObject(black);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
        for (size_t i = 0; i < m.tracker.items.size(); ++i) PaintItem(dc, m, i, client.right);
        if (old) SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

LRESULT MenuPopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: PaintPopup(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

bool RegisterMenuClass()
{
    static ModuleState<bool> registered(StateLayer::User);
    if (*registered) return true;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MenuPopupProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kMenuClassName;
    *registered = RegisterClass(&wc) != 0;
    return *registered;
}

void Select(MenuPopup& m, int index)
{
    if (m.tracker.selected == index) return;
    m.tracker.selected = index;
    InvalidateRect(m.popup, nullptr, FALSE);
}

POINT PopupPoint(const MenuPopup& m, POINT screen)
{
    ScreenToClient(m.popup, &screen);
    return screen;
}

bool InsidePopup(const MenuPopup& m, POINT screen)
{
    RECT r;
    GetWindowRect(m.popup, &r);
    return PtInRect(&r, screen);
}

void Key(MenuPopup& m, WPARAM key)
{
    const int before = m.tracker.selected;
    switch (key) {
    case VK_UP: m.tracker.Step(-1); break;
    case VK_DOWN: m.tracker.Step(1); break;
    case VK_RETURN: m.tracker.Choose(m.tracker.selected); break;
    case VK_ESCAPE:
    case VK_MENU: m.tracker.Close(); break;
    default: break;
    }
    if (m.tracker.selected != before) InvalidateRect(m.popup, nullptr, FALSE);
}

void Character(MenuPopup& m, WPARAM ch)
{
    const int index = m.tracker.ItemWithMnemonic(static_cast<char>(ch));
    if (index < 0) return;
    // Select comes before Choose because it asks for the repaint; a grey item leaves the menu up,
    // and its highlight has to show.
    Select(m, index);
    m.tracker.Choose(index);
}

// True for the input the menu uses up; everything else is delivered as usual.
bool TakeMenuInput(MenuPopup& m, const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        TranslateMessage(&msg);   // the letters come back as characters
        Key(m, msg.wParam);
        return true;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Translating Enter or Esc also makes a character, 13 or 27. Key has already handled
        // those, so control characters and the space are dropped here.
        if (msg.wParam > ' ') Character(m, msg.wParam);
        return true;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        // msg.pt is in screen coordinates for client and non-client messages alike, unlike lParam.
        // Off the items the last selection stays, so Enter still has something to choose.
        const int index = InsidePopup(m, msg.pt) ? ItemAt(m, PopupPoint(m, msg.pt)) : -1;
        if (index >= 0) Select(m, index);
        return true;
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        // A release on the frame or a separator gives -1 and does nothing, and so does one
        // outside; only a press outside closes the menu.
        if (InsidePopup(m, msg.pt)) m.tracker.Choose(ItemAt(m, PopupPoint(m, msg.pt)));
        return true;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (!InsidePopup(m, msg.pt)) m.tracker.Close();
        return true;
    default:
        // The remaining keyboard and mouse messages, such as WM_KEYUP, are swallowed so that the
        // program's windows do not react to them. Others, such as WM_PAINT and WM_TIMER, go on to
        // be delivered.
        return (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
               (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
    }
}

RECT PopupRect(const MenuPopup& m)
{
    const NonClientLayout l = LayOutNonClient(m.owner);
    const int width = PopupWidth(m), height = m.tops.back() + 1;
    int x = l.originX + (l.hasSystemMenu ? l.systemMenuBox.left : 0);
    int y = l.originY + (l.hasSystemMenu ? l.systemMenuBox.bottom : l.metrics.top);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // Slides the popup left when it would pass the right edge: on a screen 640 wide, a popup of
    // 206 wanted at 500 goes to 434. The outer max keeps the left edge visible when the popup is
    // wider than the screen.
    x = std::max(0, std::min(x, screenW - width));
    if (y + height > screenH) y = std::max(0, l.originY - height);
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width),
            static_cast<int16_t>(y + height)};
}

}  // namespace

void TrackSystemMenu(HWND hwnd)
{
    if (Current || !IsWindow(hwnd) || !RegisterMenuClass()) return;
    MenuPopup m;
    m.owner = hwnd;
    m.tracker.items = SystemMenuItems(hwnd);
    if (m.tracker.items.empty()) return;
    // Step skips separators but not grey items, so the menu may open with a grey item selected.
    m.tracker.Step(1);
    Measure(m);
    const RECT r = PopupRect(m);
    // Without WS_VISIBLE, CreateWindowEx does not show the window itself. ShowWindow does it below
    // with SW_SHOWNA, which leaves the activation with the owner.
    m.popup = CreateWindowEx(WS_EX_TOPMOST, kMenuClassName, "", WS_POPUP, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, hwnd, 0, 0, nullptr);
    if (!m.popup) return;
    // Has to be set before the window is shown and updated, as PaintPopup draws no items while it
    // is null.
    Current = &m;
    ShowWindow(m.popup, SW_SHOWNA);
    UpdateWindow(m.popup);
    const HWND oldCapture = SetCapture(m.popup);
    // The menu goes with its window, also when that is hidden (a dialog that ends).
    RunModalLoop(m.popup, [&] { return m.tracker.done || !IsWindowVisible(hwnd); }, MSGF_MENU,
                 [&](MSG& msg) { return TakeMenuInput(m, msg); });
    // If something else took the capture while the menu was up, it is left there. The earlier
    // holder may have been destroyed in the meantime, hence the IsWindow test.
    if (GetCapture() == m.popup) {
        if (oldCapture && IsWindow(oldCapture)) SetCapture(oldCapture);
        else ReleaseCapture();
    }
    // Cleared before the popup is destroyed, and before m goes out of scope, so that no later
    // message finds a pointer into this stack frame.
    Current = nullptr;
    if (IsWindow(m.popup)) DestroyWindow(m.popup);
    // The loop delivers other messages, so the window may be gone by now. Posting lets this
    // function return before the command is carried out.
    if (m.tracker.chosen && IsWindow(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, m.tracker.chosen, 0);
}

}  // namespace platform
