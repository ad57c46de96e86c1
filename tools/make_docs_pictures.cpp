// Draws the pictures of docs/ on the headless screen: a sample dialog with every control
// kind the dialog manager makes, and message boxes with the hand and the exclamation
// icon, and the font dialog as the setup dialog opens it.
// Usage: make_docs_pictures <output directory>
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/kernel/module.h"
#include "platform/testing/driver.h"

namespace {

// Registers a small in-memory dialog template, shows it and three system dialogs on a headless
// screen, and saves a PNG of each. The tables give the dialog's layout, and the dialog procedure
// fills in what a template cannot hold, such as list entries and the scroll position. Each picture
// goes through Snapshot, whose idle handler runs inside the modal call, copies the active window
// and then presses Enter so that the call returns. The screen must be installed and the module
// registered before the first picture.
enum : int16_t {
    IconId = 100,
    EditId = 101,
    PasswordId = 102,
    CheckId = 103,
    ScrollId = 104,
    ListId = 105,
    ComboId = 106,
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Table order is also tab order, and a label's & key moves to the control after it, so each label
// must stay directly before its edit field. Items with id -1 are never looked up.
const resources::DialogItemResource SampleItems[] = {
    {-1, "STATIC", "&Name:", kChild | SS_LEFT, 0, 8, 10, 40, 8},
    {EditId, "EDIT", "Parlavine", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 52, 8, 88, 12},
    {-1, "STATIC", "&Password:", kChild | SS_LEFT, 0, 8, 26, 40, 8},
    {PasswordId, "EDIT", "secret", kChild | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0, 52, 24, 88,
     12},
    {IconId, "STATIC", "", kChild | SS_ICON, 0, 156, 8, 0, 0},
    {-1, "BUTTON", "Options", kChild | BS_GROUPBOX, 0, 4, 42, 136, 58},
    {CheckId, "BUTTON", "&Check box", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 54, 70, 10},
    {-1, "STATIC", "Smooth", kChild | SS_LEFT, 0, 10, 70, 29, 8},
    {-1, "STATIC", "Bumpy", kChild | SS_RIGHT, 0, 98, 70, 31, 8},
    {ScrollId, "SCROLLBAR", "", kChild | SBS_HORZ, 0, 10, 80, 119, 10},
    {ListId, "LISTBOX", "", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 148, 42, 64, 58},
    {ComboId, "COMBOBOX", "", kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 4, 108, 136, 60},
    {IDOK, "BUTTON", "OK", kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 148, 106, 64, 14},
    {IDCANCEL, "BUTTON", "Cancel", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 148, 126, 64, 14},
};

const resources::DialogResource SampleDialogs[] = {
    {1, "Sample Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 20, 20, 218, 146,
     "MS Sans Serif", 8, SampleItems, std::size(SampleItems)},
};

const resources::ModuleResources SampleModule = {"DOCS", nullptr, 0, SampleDialogs, std::size(SampleDialogs),
                                                 nullptr, 0};

BOOL SAMPLEDIALOGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Enter arrives here as IDOK through the default button, which is how the snapshot ends the
    // dialog.
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(hDlg, wParam);
        return TRUE;
    }
    if (msg != WM_INITDIALOG) return FALSE;
    SendDlgItemMessage(hDlg, IconId, STM_SETICON, LoadIcon(0, IDI_ASTERISK), 0);
    CheckDlgButton(hDlg, CheckId, BST_CHECKED);
    // The range comes before the position, because a position is clamped to the range in force: 18
    // fits in 1 to 50.
    SetScrollRange(GetDlgItem(hDlg, ScrollId), SB_CTL, 1, 50, FALSE);
    SetScrollPos(GetDlgItem(hDlg, ScrollId), SB_CTL, 18, FALSE);
    for (const char* text : {"Cookies", "Fortunes", "Proverbs", "Quotations", "Sayings", "Wisdom"})
        SendDlgItemMessage(hDlg, ListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Indexes count from zero and the list is unsorted, so 1 selects "Fortunes".
    SendDlgItemMessage(hDlg, ListId, LB_SETCURSEL, 1, 0);
    for (const char* text : {"Arial", "Courier New", "Times New Roman"})
        SendDlgItemMessage(hDlg, ComboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessage(hDlg, ComboId, CB_SETCURSEL, 0, 0);
    // TRUE means that wParam is a window handle and not a direction.
    SendMessage(hDlg, WM_NEXTDLGCTL, GetDlgItem(hDlg, EditId), TRUE);
    // FALSE tells the dialog manager to leave the focus where the line above put it.
    return FALSE;
}

// Saves the part of the screen that the active window covers.
bool SaveActiveWindow(const std::string& path)
{
    RECT r;
    GetWindowRect(GetActiveWindow(), &r);
    const platform::Surface& screen = headless::Screen();
    // Right and bottom are exclusive: a window from 100 to 300 is 200 wide, and its column 0 comes
    // from screen column 100. Nothing is clipped, so the window must lie wholly on the screen.
    platform::Surface part(r.right - r.left, r.bottom - r.top);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            part.Row(y)[x] = screen.Row(r.top + y)[r.left + x];
    return headless::SaveSurfacePng(part, path);
}

// Runs something modal, saves the screen at its first wait, then answers it with Enter.
bool Snapshot(const std::string& path, const std::function<void()>& run)
{
    bool saved = false, answered = false;
    headless::SetIdleHandler([&] {
        // Still waiting after Enter means the key did not end the modal call; report that and take
        // no second picture.
        if (answered) return headless::IdleAction::Stuck;
        // Must come before the key press, since Enter closes the window being copied.
        saved = SaveActiveWindow(path);
        headless::PressKey(VK_RETURN);
        answered = true;
        return headless::IdleAction::Continue;
    });
    run();
    // The handler refers to this function's locals, so it must not outlive the call.
    headless::SetIdleHandler(nullptr);
    if (!saved) std::fprintf(stderr, "make_docs_pictures: cannot write %s\n", path.c_str());
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_docs_pictures <output directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    headless::Install(640, 480);
    HINSTANCE module = platform::RegisterModule(&SampleModule);
    bool ok = Snapshot(dir + "/sample-dialog.png", [&] { DialogBox(module, MAKEINTRESOURCE(1), 0, SAMPLEDIALOGPROC); });
    // Snapshot stands left of && so that it runs even after an earlier failure; one failed picture
    // still makes the exit code 1.
    ok = Snapshot(dir + "/messagebox-hand.png", [] {
             MessageBox(0, "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then "
                           "try again.", "Change Password", MB_OK | MB_ICONHAND);
         }) && ok;
    ok = Snapshot(dir + "/messagebox-exclamation.png", [] {
             MessageBox(0, "The cookie file you have selected does not exist.  Please select a valid file or choose "
                           "Cancel to use your original settings.", "Saver Error", MB_OK | MB_ICONEXCLAMATION);
         }) && ok;
    ok = Snapshot(dir + "/font-dialog.png", [] {
             // The saver's default text: Arial bold at 14 points, blue.
             LOGFONT font{};
             // A negative height means character height in pixels: 14 points at 96 dpi is 14 * 96
             // / 72 = 18.7, rounded to 19.
             font.lfHeight = -19;
             font.lfWeight = FW_BOLD;
             std::strcpy(font.lfFaceName, "Arial");
             CHOOSEFONT choice{};
             choice.lStructSize = 46;
             choice.lpLogFont = &font;
             // CF_INITTOLOGFONTSTRUCT preselects the values in font, and CF_EFFECTS makes the
             // dialog use rgbColors.
             choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
             choice.rgbColors = RGB(0, 0, 255);
             choice.nFontType = SCREEN_FONTTYPE;
             ChooseFont(&choice);
         }) && ok;
    return ok ? 0 : 1;
}
