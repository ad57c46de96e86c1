// MessageBox: a modal dialog made at run time. The icon sits at the left, the text to its
// right, as wide as its widest line and wrapped at about five eighths of the screen, and
// the buttons centred below; the box is centred on the screen, owned or not.
#include <windows.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/include/module_state.h"
#include "platform/user/dc_guards.h"
#include "platform/user/dialog_state.h"

namespace platform {

namespace {

// A call gathers text, buttons and default id into a setup on its own stack, builds a dialog
// template with unsized controls and runs it modally. The setup's address arrives with
// WM_INITDIALOG, where it is recorded under the dialog's handle and the controls are measured and
// placed. Later WM_COMMANDs find it by that handle and end the dialog with the chosen button's id,
// which becomes the result. WM_NCDESTROY drops the record.
constexpr int16_t kIconId = 20;
constexpr int16_t kTextId = -1;
constexpr char kDefaultCaption[] = "Error";

struct ButtonKind {
    WORD id;
    const char* text;
};

constexpr ButtonKind kOk{IDOK, "OK"}, kCancel{IDCANCEL, "Cancel"}, kAbort{IDABORT, "&Abort"},
    kRetry{IDRETRY, "&Retry"}, kIgnore{IDIGNORE, "&Ignore"}, kYes{IDYES, "&Yes"}, kNo{IDNO, "&No"};

// The order is the order on screen from left to right, and the one that the default-button index
// counts in. The list is never empty; MessageBox relies on that when it takes size() - 1 and
// front().
std::vector<ButtonKind> ButtonsFor(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE: return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL: return {kYes, kNo, kCancel};
    case MB_YESNO: return {kYes, kNo};
    case MB_RETRYCANCEL: return {kRetry, kCancel};
    default: return {kOk};
    }
}

// nullptr means no icon, and then also no icon control, no room for one and no beep.
LPCSTR IconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

struct MessageBoxSetup {
    std::string text;
    UINT type = 0;
    std::vector<ButtonKind> buttons;
    WORD defaultId = IDOK;
};

// The pointers are not owned: each refers to a local of a MessageBox call that is still running
// its dialog.
ModuleState<std::unordered_map<HWND, const MessageBoxSetup*>> OpenBoxes(StateLayer::User);

bool HasButton(const MessageBoxSetup& setup, WORD id)
{
    return std::any_of(setup.buttons.begin(), setup.buttons.end(), [&](const ButtonKind& b) { return b.id == id; });
}

// Measures a label as it is shown, without mnemonic marks: "&Yes" counts as "Yes", and of a
// doubled "&&" one stays.
int TextWidth(HDC dc, const char* text)
{
    std::string plain;
    for (const char* p = text; *p; ++p)
        if (*p != '&' || p[1] == '&') plain += *p;
    return LOWORD(GetTextExtent(dc, plain.c_str(), static_cast<int>(plain.size())));
}

constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT;

// The width the text takes when wrapped at limit: that of its widest line, which DrawText
// does not report for text of several lines. A line too long for the limit wraps and fills it.
int WrappedTextWidth(HDC dc, const std::string& text, int limit)
{
    int widest = 0;
    // Each \r and \n ends a line, so "\r\n" yields an extra empty line, which cannot change the
    // maximum. Empty text is measured once, and the loop ends because start then passes size().
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        RECT line{0, 0, 0, 0};
        DrawText(dc, text.c_str() + start, static_cast<int>(end - start), &line,
                 DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        widest = std::max<int>(widest, line.right);
        start = end + 1;
    }
    return std::min(widest, limit);
}

void Place(HWND hDlg, int id, int x, int y, int w, int h)
{
    if (HWND item = GetDlgItem(hDlg, id)) MoveWindow(item, x, y, w, h, FALSE);
}

// Measures the text and the buttons with the box's own font, then sizes and places
// everything in pixels.
void LayOutMessageBox(HWND hDlg, const MessageBoxSetup& setup, bool hasIcon)
{
    std::shared_ptr<DialogState> state = FindDialogState(hDlg);
    // Without dialog state the layout falls back to the same 8 by 16 letter size that DialogState
    // starts with.
    const int unitX = state ? state->baseX : 8, unitY = state ? state->baseY : 16;
    const int marginX = unitX * 2, marginY = unitY * 3 / 4;
    const int icon = hasIcon ? GetSystemMetrics(SM_CXICON) : 0;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);

    RECT window, client;
    GetWindowRect(hDlg, &window);
    GetClientRect(hDlg, &client);
    // A client rectangle starts at 0,0, so its right and bottom are its size, and what remains of
    // the window is the frame and caption.
    const int frameW = (window.right - window.left) - client.right;
    const int frameH = (window.bottom - window.top) - client.bottom;

    WindowDC dc(hDlg);
    HGDIOBJ oldFont = state && state->font ? SelectObject(dc.dc(), state->font) : 0;
    const int textLeft = hasIcon ? marginX + icon + marginX : marginX;
    // On a 1024-pixel screen with an 8-pixel frame, unitX 8 and a 32-pixel icon, textLeft is 64
    // and the limit is 640 - 8 - 64 - 16 = 552. The lower bound keeps the limit positive on a very
    // narrow screen.
    const int maxTextWidth = std::max(unitX * 8, screenW * 5 / 8 - frameW - textLeft - marginX);
    const int textW = WrappedTextWidth(dc.dc(), setup.text, maxTextWidth);
    RECT textRect{0, 0, static_cast<int16_t>(textW), 0};
    DrawText(dc.dc(), setup.text.c_str(), -1, &textRect, DT_CALCRECT | kTextFormat);
    const int textH = textRect.bottom - textRect.top;

    // All buttons share one width, that of the widest label plus a letter width on each side, but
    // at least eight letter widths.
    int buttonW = unitX * 8;
    for (const ButtonKind& b : setup.buttons) buttonW = std::max(buttonW, TextWidth(dc.dc(), b.text) + unitX * 2);
    char caption[256];
    GetWindowText(hDlg, caption, sizeof caption);
    // The caption also sets a minimum width, with two caption heights and a margin added to its
    // text.
    const int captionW = TextWidth(dc.dc(), caption) + GetSystemMetrics(SM_CYCAPTION) * 2 + marginX;
    // The old font goes back before the device context is released, since the dialog's font may be
    // deleted with the dialog.
    if (oldFont) SelectObject(dc.dc(), oldFont);

    const int buttonH = unitY * 7 / 4, gap = unitX * 2;
    const int buttonCount = static_cast<int>(setup.buttons.size());
    const int buttonsW = buttonCount * buttonW + (buttonCount - 1) * gap;
    // Text lower than the icon is centred beside it: with marginY 12, icon 32 and textH 16 it
    // starts at 12 + 8 = 20. Taller text starts at the margin.
    const int textTop = (hasIcon && textH < icon) ? marginY + (icon - textH) / 2 : marginY;
    const int contentBottom = std::max(hasIcon ? marginY + icon : 0, textTop + textH);
    const int buttonTop = contentBottom + marginY + unitY / 4;

    // The widest of text, button row and caption decides, but the whole window must fit on the
    // screen; the height is capped in the same way.
    const int clientW = std::min(screenW - frameW, std::max({textLeft + textW + marginX, buttonsW + 2 * marginX, captionW}));
    const int clientH = std::min(screenH - frameH, buttonTop + buttonH + marginY);
    const int width = clientW + frameW, height = clientH + frameH;
    MoveWindow(hDlg, (screenW - width) / 2, (screenH - height) / 2, width, height, FALSE);

    if (hasIcon) Place(hDlg, kIconId, marginX, marginY, icon, icon);
    Place(hDlg, kTextId, textLeft, textTop, textW, textH);
    // The row is centred as a whole: two 64-pixel buttons with a gap of 16 take 144, so in a
    // client width of 300 it starts at 78.
    int x = (clientW - buttonsW) / 2;
    for (const ButtonKind& b : setup.buttons) {
        Place(hDlg, b.id, x, buttonTop, buttonW, buttonH);
        x += buttonW + gap;
    }
}

// The setup is recorded first, so that any command sent during the steps below already finds it.
// The default id and focus are set last, once the controls have their places.
void StartMessageBox(HWND hDlg, const MessageBoxSetup& setup)
{
    (*OpenBoxes)[hDlg] = &setup;
    LPCSTR iconName = IconFor(setup.type);
    HICON icon = iconName ? LoadIcon(0, iconName) : 0;
    if (icon) SendDlgItemMessage(hDlg, kIconId, STM_SETICON, icon, 0);
    // Asks for the icon name and not the loaded handle, because MessageBox creates the icon
    // control by the same test; the layout must agree with the controls that exist.
    LayOutMessageBox(hDlg, setup, iconName != nullptr);
    // Without a Cancel button, Esc and Close answer only a lone OK.
    if (!HasButton(setup, IDCANCEL) && setup.buttons.size() > 1)
        EnableMenuItem(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SendMessage(hDlg, DM_SETDEFID, setup.defaultId, 0);
    // TRUE in lParam means that wParam is the handle of the control to focus, not a direction.
    SendMessage(hDlg, WM_NEXTDLGCTL, GetDlgItem(hDlg, setup.defaultId), TRUE);
    if (iconName) MessageBeep(setup.type & MB_ICONMASK);
}

void AnswerMessageBox(HWND hDlg, const MessageBoxSetup& setup, WORD id)
{
    // Ids that belong to no button are ignored. Esc in a box with only OK arrives as IDCANCEL and
    // is answered with IDOK, so the caller gets an id it offered.
    if (HasButton(setup, id)) EndDialog(hDlg, id);
    else if (id == IDCANCEL && setup.buttons.size() == 1) EndDialog(hDlg, setup.buttons.front().id);
}

BOOL MessageBoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to its own choice.
    case WM_INITDIALOG: StartMessageBox(hDlg, *reinterpret_cast<const MessageBoxSetup*>(lParam)); return FALSE;
    case WM_COMMAND: {
        auto it = OpenBoxes->find(hDlg);
        if (it != OpenBoxes->end()) AnswerMessageBox(hDlg, *it->second, wParam);
        return TRUE;
    }
    // The entry must go with the window: handles can be reused, and the setup it points to ends
    // with the MessageBox call.
    case WM_NCDESTROY: OpenBoxes->erase(hDlg); return FALSE;
    default: return FALSE;
    }
}

resources::DialogItemResource Item(int16_t id, const char* windowClass, const char* text, DWORD style)
{
    // Position and size stay zero here, since LayOutMessageBox places every control in pixels once
    // the font can be measured.
    return {id, windowClass, text, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | style), 0, 0, 0, 0, 0};
}

}  // namespace

}  // namespace platform

int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    using namespace platform;
    MessageBoxSetup setup;
    setup.text = lpText ? lpText : "";
    setup.type = uType;
    setup.buttons = ButtonsFor(uType);
    // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the end is cut to the last button:
    // MB_DEFBUTTON3 with OK and Cancel picks Cancel.
    const size_t defaultIndex = std::min<size_t>((uType & MB_DEFMASK) >> 8, setup.buttons.size() - 1);
    setup.defaultId = setup.buttons[defaultIndex].id;

    std::vector<resources::DialogItemResource> items;
    if (IconFor(uType)) items.push_back(Item(kIconId, "STATIC", "", SS_ICON));
    items.push_back(Item(kTextId, "STATIC", setup.text.c_str(), SS_LEFT | SS_NOPREFIX));
    // Only the first button starts a group, so the arrow keys move among the buttons. The default
    // style is matched by id, in step with the DM_SETDEFID sent later.
    for (const ButtonKind& b : setup.buttons)
        items.push_back(Item(static_cast<int16_t>(b.id), "BUTTON", b.text,
                             WS_TABSTOP | (b.id == setup.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                                 (&b == &setup.buttons.front() ? WS_GROUP : 0)));

    resources::DialogResource box{};
    box.caption = lpCaption ? lpCaption : kDefaultCaption;
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    // Only a pointer is stored, so items must not grow after this line and must live until the
    // dialog returns.
    box.items = items.data();
    box.itemCount = items.size();
    const int result = DialogBoxIndirectParam(0, &box, hWndParent, MessageBoxProc, reinterpret_cast<LPARAM>(&setup));
    // A dialog that could not be run gives a negative result, which callers see as 0, a value that
    // no button has.
    return result < 0 ? 0 : result;
}
