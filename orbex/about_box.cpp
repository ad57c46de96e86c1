// The About box: the caller's icon at the left, the about text wrapped to its right, the
// second text under it when there is one, and OK below; centred over the owner.
#include "platform/include/orbex.h"

#include <algorithm>
#include <string>

namespace {

enum : int16_t { kIconId = 100, kAboutTextId = 101, kSecondTextId = 102 };

constexpr char kCaption[] = "About";
constexpr char kDialogFace[] = "MS Sans Serif";
constexpr int16_t kDialogPoints = 8;
constexpr int kTextWidthUnits = 160;   // dialog units; the about text wraps at this width

// Lives on AboutBox's stack while the modal dialog runs. The item list points into its strings and
// WM_INITDIALOG receives its address, so it must neither move nor change until RunModalDialog
// returns.
struct AboutSetup {
    std::string aboutText, secondText;
    HICON icon;
};

int TextHeight(HDC dc, const std::string& text, int width)
{
    if (text.empty()) return 0;
    RECT r{0, 0, static_cast<int16_t>(width), 0};
    // DT_CALCRECT draws nothing and only sets r.bottom to the height of the wrapped text. The
    // other flags must match the way the static controls draw, or the measured height would not
    // fit what appears.
    DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
    return r.bottom - r.top;
}

void Place(HWND hDlg, int id, int x, int y, int w, int h)
{
    if (HWND item = GetDlgItem(hDlg, id)) MoveWindow(item, x, y, w, h, FALSE);
}

// The texts decide the height; the box keeps inside the screen.
void LayOutAboutBox(HWND hDlg, const AboutSetup& setup)
{
    // A base unit is 4 dialog units across and 8 down, in the dialog's own font.
    RECT units{0, 0, 4, 8};
    MapDialogRect(hDlg, &units);
    const int unitX = units.right, unitY = units.bottom;
    const int margin = unitX * 2, icon = GetSystemMetrics(SM_CXICON);
    const int textLeft = margin + icon + margin;
    const int textWidth = kTextWidthUnits * unitX / 4;

    int aboutH = 0, secondH = 0;
    if (HDC dc = GetDC(hDlg)) {
        const auto font = static_cast<HFONT>(SendMessage(hDlg, WM_GETFONT, 0, 0));
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
        aboutH = TextHeight(dc, setup.aboutText, textWidth);
        secondH = TextHeight(dc, setup.secondText, textWidth);
        if (oldFont) SelectObject(dc, oldFont);
        ReleaseDC(hDlg, dc);
    }
    const int top = unitY * 3 / 4;
    const int secondTop = top + aboutH + (secondH ? unitY / 2 : 0);
    const int contentBottom = std::max(top + icon, secondTop + secondH);
    const int buttonW = unitX * 10, buttonH = unitY * 7 / 4;
    const int buttonTop = contentBottom + unitY;
    const int clientW = textLeft + textWidth + margin, clientH = buttonTop + buttonH + top;

    RECT window, client;
    GetWindowRect(hDlg, &window);
    GetClientRect(hDlg, &client);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int width = std::min(screenW, clientW + (window.right - window.left) - client.right);
    const int height = std::min(screenH, clientH + (window.bottom - window.top) - client.bottom);
    RECT over{0, 0, static_cast<int16_t>(screenW), static_cast<int16_t>(screenH)};
    if (HWND owner = GetWindow(hDlg, GW_OWNER)) GetWindowRect(owner, &over);
    const int x = std::clamp((over.left + over.right - width) / 2, 0, std::max(0, screenW - width));
    const int y = std::clamp((over.top + over.bottom - height) / 2, 0, std::max(0, screenH - height));
    MoveWindow(hDlg, x, y, width, height, FALSE);

    Place(hDlg, kIconId, margin, top, icon, icon);
    Place(hDlg, kAboutTextId, textLeft, top, textWidth, aboutH);
    Place(hDlg, kSecondTextId, textLeft, secondTop, textWidth, secondH);
    Place(hDlg, IDOK, (clientW - buttonW) / 2, buttonTop, buttonW, buttonH);
}

void StartAboutBox(HWND hDlg, const AboutSetup& setup)
{
    if (setup.icon) SendDlgItemMessage(hDlg, kIconId, STM_SETICON, setup.icon, 0);
    if (setup.secondText.empty()) ShowWindow(GetDlgItem(hDlg, kSecondTextId), SW_HIDE);
    LayOutAboutBox(hDlg, setup);
}

BOOL ABOUTBOXPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: StartAboutBox(hDlg, *reinterpret_cast<const AboutSetup*>(lParam)); return TRUE;
    case WM_COMMAND:
        // IDCANCEL, which Escape sends in a dialog, also ends the box with IDOK, so both ways out
        // give the caller the same result.
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(hDlg, IDOK);
        return TRUE;
    default: return FALSE;
    }
}

DLGITEMTEMPLATE Item(int16_t id, const char* windowClass, const char* text, DWORD style)
{
    return {id, windowClass, text, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | style), 0, 0, 0, 0, 0};
}

}  // namespace

int AboutBox(HWND hwndOwner, LPCSTR lpszAboutText, LPCSTR lpszSecondText, HICON hIcon)
{
    AboutSetup setup{lpszAboutText ? lpszAboutText : "", lpszSecondText ? lpszSecondText : "", hIcon};
    const DLGITEMTEMPLATE items[] = {
        Item(kIconId, "STATIC", "", SS_ICON),
        Item(kAboutTextId, "STATIC", setup.aboutText.c_str(), SS_LEFT | SS_NOPREFIX),
        Item(kSecondTextId, "STATIC", setup.secondText.c_str(), SS_LEFT | SS_NOPREFIX),
        Item(IDOK, "BUTTON", "OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON),
    };
    DLGTEMPLATE box{};
    box.caption = kCaption;
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    box.fontFace = kDialogFace;
    box.fontPointSize = kDialogPoints;
    box.items = items;
    box.itemCount = std::size(items);
    return DialogBoxIndirectParam(0, &box, hwndOwner, ABOUTBOXPROC, reinterpret_cast<LPARAM>(&setup));
}
