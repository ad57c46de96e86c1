/*
 * Runs the dialog in which the user sets the cookie file, font, colour, speed, elapse value and
 * password protection. WM_INITDIALOG loads the stored settings into SaverSettings and fills the
 * controls; button and scroll messages then go to small handlers. Some handlers change
 * SaverSettings at once, while the elapse and speed values stay in their controls until OK reads
 * them. OK checks that the cookie file exists before it writes the settings to the ini file and
 * closes the dialog. The cookie count takes its own path: it is stored as soon as a count ends,
 * and OK removes it when the file name has changed.
 */
#include "setup/setup_dialog.h"

#include <string.h>

#include <commdlg.h>
#include <orbex.h>

#include "display/saver_window.h"
#include "host/help_hook.h"
#include "host/resource_texts.h"
#include "host/state_reset.h"
#include "host/winmain.h"
#include "password/change_password.h"
#include "setup/cookie_count.h"
#include "setup/saver_settings.h"

// These limits become the scroll bar's range, and ScrollElapse reads them back from the bar to
// clamp each move.
#define ELAPSE_MIN 1
#define ELAPSE_MAX 50
// A click in the scroll bar's shaft moves by this much.
#define ELAPSE_PAGE 2

// The 16-bit sizes of the common dialogs' records, which the platform checks.
#define CHOOSEFONT_SIZE 46
#define OPENFILENAME_SIZE 72

static const char CountingText[] = "Counting...";
static const char CountFormat[] = "There are %ld cookies.";
static const char CookieCountFormat[] = "%ld";
static const char MissingCookieFileText[] =
    "The cookie file you have selected does not exist.  Please select a valid file or choose Cancel to use your "
    "original settings.";
static const char AboutText[] =
    "Parlavine Screen Saver - Bounces randomly selected sayings around. Have your own cookie file? Please send me "
    "a copy.";
// The list must end with two zero characters: the one written here and the one the compiler adds
// to the literal.
static const char CookieFileFilter[] = "Text Files (*.TXT)\0*.TXT;*.DAT\0";
static const char RootDirectory[] = {PATH_SEPARATOR, 0};

// The cookie file name as loaded when the dialog opened. Cancel puts it back, and OK compares
// against it to see whether the stored count still applies.
static char SavedCookieFile[COOKIE_FILE_SIZE] = {0};
// Both handles are fetched on WM_INITDIALOG and mean something only while that dialog is open.
static HWND OkButton = 0;
static HWND SetPasswordButton = 0;
// WriteAllSettings takes the text colour from rgbColors here, not from SaverSettings, so the field
// must be filled even if the font dialog is never opened.
CHOOSEFONT FontChoice = {};
static char HelpFilePath[HELP_PATH_SIZE] = {0};

// Puts this state back to its start values. The window handles are only forgotten, not destroyed,
// as they belong to the dialog.
void ResetSetupDialogState(void)
{
    memset(SavedCookieFile, 0, sizeof SavedCookieFile);
    OkButton = 0;
    SetPasswordButton = 0;
    memset(&FontChoice, 0, sizeof FontChoice);
    memset(HelpFilePath, 0, sizeof HelpFilePath);
}

// Takes the low byte of each 16-bit component, so a stored 300 counts as 44.
static COLORREF SettingsColour(void)
{
    return RGB(LOBYTE(SaverSettings.TextRed), LOBYTE(SaverSettings.TextGreen), LOBYTE(SaverSettings.TextBlue));
}

// Kept at once, so that the next start need not read the file again.
static void StoreCookieCount(void)
{
    // Enough for the longest LONG, "-2147483648": 11 characters and the terminator.
    char text[16];
    wsprintf(text, CookieCountFormat, SaverSettings.CookieCount);
    WritePrivateProfileString(AppName, CookieCountKey, text, IniFileName);
}

// The count text repaints only at the next paint, and counting a large file keeps the
// dialog from painting until it ends: "Counting..." is shown and painted first.
static void CountCookiesInSight(HWND hDlg)
{
    SetDlgItemText(hDlg, IDC_COUNT_TEXT, CountingText);
    ShowWindow(hDlg, SW_SHOW);
    UpdateWindow(hDlg);
    SaverSettings.CookieCount = CountCookies(SaverSettings.CookieFile);
    StoreCookieCount();
}

static void ShowCookieCount(HWND hDlg)
{
    char text[40];
    wsprintf(text, CountFormat, SaverSettings.CookieCount);
    SetDlgItemText(hDlg, IDC_COUNT_TEXT, text);
}

// The range is set before the position, because a scroll bar confines its position to the range it
// has at that moment. A count of 0 means "not counted yet", so a file without cookies is counted
// again each time the dialog opens.
static BOOL StartSetupDialog(HWND hDlg)
{
    LoadSaverStrings();
    LoadSaverSettings();
    SetDlgItemText(hDlg, IDC_COOKIE_FILE, SaverSettings.CookieFile);
    SetDlgItemInt(hDlg, IDC_SPEED, SaverSettings.Speed, FALSE);
    lstrcpy(SavedCookieFile, SaverSettings.CookieFile);

    HWND elapseBar = GetDlgItem(hDlg, IDC_ELAPSE_BAR);
    SetScrollRange(elapseBar, SB_CTL, ELAPSE_MIN, ELAPSE_MAX, TRUE);
    SetScrollPos(elapseBar, SB_CTL, SaverSettings.Elapse, TRUE);

    SendDlgItemMessage(hDlg, IDC_PROTECTED, BM_SETCHECK, SaverSettings.PasswordProtected, 0);
    // Lets OK write the loaded colour back unchanged when the user never opens the font dialog.
    FontChoice.rgbColors = SettingsColour();
    SetPasswordButton = GetDlgItem(hDlg, IDC_SET_PASSWORD);
    EnableWindow(SetPasswordButton, SaverSettings.PasswordProtected != 0);
    OkButton = GetDlgItem(hDlg, IDOK);
    // Counted last, so that the dialog shown meanwhile holds every other setting.
    if (SaverSettings.CookieCount == 0) CountCookiesInSight(hDlg);
    ShowCookieCount(hDlg);
    return TRUE;
}

// Leaves out the cookie count, which StoreCookieCount writes and AcceptSettings deletes.
static void WriteAllSettings(void)
{
    char attr[128];
    WritePrivateProfileString(AppName, CookieFileKey, SaverSettings.CookieFile, IniFileName);
    WriteIntSetting(AppName, ElapseKey, SaverSettings.Elapse);
    WriteIntSetting(AppName, SpeedKey, SaverSettings.Speed);
    WriteIntSetting(AppName, ProtectedKey, SaverSettings.PasswordProtected);
    FormatAttrText(attr, &SaverSettings.TextFont, FontChoice.rgbColors);
    WritePrivateProfileString(AppName, AttrKey, attr, IniFileName);
    WritePrivateProfileString(AppName, FontKey, SaverSettings.TextFont.lfFaceName, IniFileName);
    WritePrivateProfileString(AppName, VersionKey, VersionText, IniFileName);
}

// FALSE when the cookie file does not exist: the dialog stays open and nothing is written.
static BOOL AcceptSettings(HWND hDlg)
{
    // The name lands in SaverSettings before it is checked. After a failed check it stays there
    // until another OK overwrites it or Cancel restores the old one.
    GetDlgItemText(hDlg, IDC_COOKIE_FILE, SaverSettings.CookieFile, COOKIE_FILE_SIZE);
    OFSTRUCT scratch;
    if (OpenFile(SaverSettings.CookieFile, &scratch, OF_EXIST) == HFILE_ERROR) {
        MessageBox(hDlg, MissingCookieFileText, SaverErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The stored count belongs to the old file.
    if (lstrcmp(SaverSettings.CookieFile, SavedCookieFile) != 0)
        WritePrivateProfileString(AppName, CookieCountKey, nullptr, IniFileName);
    // Scrolling moves only the bar's thumb, so the bar holds the current value until now.
    SaverSettings.Elapse = (WORD)GetScrollPos(GetDlgItem(hDlg, IDC_ELAPSE_BAR), SB_CTL);
    SaverSettings.Speed = (WORD)GetDlgItemInt(hDlg, IDC_SPEED, nullptr, FALSE);
    SaverSettings.PasswordProtected = (int16_t)IsDlgButtonChecked(hDlg, IDC_PROTECTED);
    WriteAllSettings();
    EndDialog(hDlg, 1);
    return TRUE;
}

static BOOL CancelSetup(HWND hDlg)
{
    lstrcpy(SaverSettings.CookieFile, SavedCookieFile);
    EndDialog(hDlg, 0);
    return TRUE;
}

// Flips 0 to 1 and 1 to 0, then brings the check box and the password button into line with the
// new value.
static void ToggleProtection(HWND hDlg)
{
    SaverSettings.PasswordProtected ^= 1;
    CheckDlgButton(hDlg, IDC_PROTECTED, SaverSettings.PasswordProtected);
    EnableWindow(SetPasswordButton, SaverSettings.PasswordProtected != 0);
}

static void RunChangePassword(HWND hDlg)
{
    FARPROC dialogProc = MakeProcInstance(PROC_CAST(FARPROC, DLGCHANGEPASSWORD), ProgramInstance);
    if (!dialogProc) return;
    DialogBox(ProgramInstance, MAKEINTRESOURCE(DLG_CHANGE_PASSWORD), hDlg, PROC_CAST(DLGPROC, dialogProc));
    FreeProcInstance(dialogProc);
    // With 1 as the last argument, the first is the window to receive the focus, so the focus
    // moves on to OK.
    SendMessage(hDlg, WM_NEXTDLGCTL, (WPARAM)OkButton, 1);
}

static void ShowSetupHelp(HWND hDlg)
{
    WinHelp(hDlg, BuildHelpFilePath(HelpFilePath), HELP_CONTEXT, SETUP_HELP_CONTEXT);
}

static void ChooseTextFont(HWND hDlg)
{
    FontChoice = CHOOSEFONT{};
    FontChoice.lStructSize = CHOOSEFONT_SIZE;
    FontChoice.hwndOwner = hDlg;
    // The font dialog starts from this record and writes the chosen font straight into it.
    FontChoice.lpLogFont = &SaverSettings.TextFont;
    FontChoice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    FontChoice.rgbColors = SettingsColour();
    FontChoice.nFontType = SCREEN_FONTTYPE;
    ChooseFont(&FontChoice);
    // Copied back so that SettingsColour offers the same colour when the font dialog is next
    // opened.
    SaverSettings.TextRed = GetRValue(FontChoice.rgbColors);
    SaverSettings.TextGreen = GetGValue(FontChoice.rgbColors);
    SaverSettings.TextBlue = GetBValue(FontChoice.rgbColors);
}

// Puts the directory of CookieFile into directory and leaves the bare file name in CookieFile.
// A name without a directory is looked for in the current directory (no initial directory).
static LPCSTR SplitCookieFile(LPCSTR fullName, LPSTR directory)
{
    // Finds the last separator. If it is '/', "/usr/a.txt" gives 4: CookieFile becomes "a.txt" and
    // directory "/usr".
    int separator = -1;
    for (int i = 0; fullName[i]; i++)
        if (fullName[i] == PATH_SEPARATOR) separator = i;
    if (separator < 0) return nullptr;
    lstrcpy(SaverSettings.CookieFile, fullName + separator + 1);
    // Cutting at index 0 would leave an empty directory, so a file directly under the root gets
    // the root itself.
    if (separator == 0) return lstrcpy(directory, RootDirectory);
    lstrcpy(directory, fullName);
    directory[separator] = 0;
    return directory;
}

static void BrowseForCookieFile(HWND hDlg)
{
    char fullName[COOKIE_FILE_SIZE];
    char directory[COOKIE_FILE_SIZE];
    // SplitCookieFile overwrites CookieFile while still reading the full name, so it needs this
    // separate copy, which also serves to undo the split.
    lstrcpy(fullName, SaverSettings.CookieFile);

    OPENFILENAME choice = {};
    choice.lStructSize = OPENFILENAME_SIZE;
    choice.hwndOwner = hDlg;
    choice.lpstrFilter = CookieFileFilter;
    choice.lpstrCustomFilter = nullptr;
    choice.nFilterIndex = 1;
    choice.lpstrInitialDir = SplitCookieFile(fullName, directory);
    // Serves both ways: it offers the bare name at the start and receives the chosen file's full
    // path.
    choice.lpstrFile = SaverSettings.CookieFile;
    choice.nMaxFile = COOKIE_FILE_SIZE;
    choice.lpstrFileTitle = nullptr;
    choice.lpstrTitle = nullptr;
    choice.Flags = OFN_FILEMUSTEXIST;
    choice.lpstrDefExt = nullptr;
    if (GetOpenFileName(&choice)) {
        SetDlgItemText(hDlg, IDC_COOKIE_FILE, SaverSettings.CookieFile);
    } else {
        // Keep the name whole, so that counting still finds the file the box shows.
        lstrcpy(SaverSettings.CookieFile, fullName);
    }
}

static void ShowAboutBox(HWND hDlg)
{
    AboutBox(hDlg, AboutText, "", LoadIcon(ProgramInstance, MAKEINTRESOURCE(SAVER_ICON)));
}

// Counts even when a count is already known, so a cookie file edited since then gets a fresh
// number.
static void CountCookiesNow(HWND hDlg)
{
    CountCookiesInSight(hDlg);
    ShowCookieCount(hDlg);
}

// Commands without a case here, such as notifications from the edit boxes, change nothing and
// return FALSE.
static BOOL RunSetupCommand(HWND hDlg, WORD id)
{
    switch (id) {
    case IDOK:
        return AcceptSettings(hDlg);
    case IDCANCEL:
        return CancelSetup(hDlg);
    case IDC_PROTECTED:
        ToggleProtection(hDlg);
        break;
    case IDC_SET_PASSWORD:
        RunChangePassword(hDlg);
        break;
    case IDC_SETUP_HELP:
        ShowSetupHelp(hDlg);
        break;
    case IDC_FORMAT_TEXT:
        ChooseTextFont(hDlg);
        break;
    case IDC_BROWSE:
        BrowseForCookieFile(hDlg);
        break;
    case IDC_ABOUT:
        ShowAboutBox(hDlg);
        break;
    case IDC_COUNT_NOW:
        CountCookiesNow(hDlg);
        break;
    }
    return FALSE;
}

// The bar does not move its own thumb; it only reports what the user did, and the new position is
// set here. From 49, a click in the shaft to the right gives 51, which is cut to 50. Scroll codes
// not listed leave the position as it is.
static void ScrollElapse(WPARAM wParam, LPARAM lParam)
{
    HWND bar = GET_WM_HSCROLL_HWND(wParam, lParam);
    int position = GetScrollPos(bar, SB_CTL);
    int lowest, highest;
    GetScrollRange(bar, SB_CTL, &lowest, &highest);
    int moved = position;
    switch (GET_WM_HSCROLL_CODE(wParam, lParam)) {
    case SB_LINELEFT: moved = position - 1; break;
    case SB_LINERIGHT: moved = position + 1; break;
    case SB_PAGELEFT: moved = position - ELAPSE_PAGE; break;
    case SB_PAGERIGHT: moved = position + ELAPSE_PAGE; break;
    case SB_THUMBTRACK: moved = GET_WM_HSCROLL_POS(wParam, lParam); break;
    }
    if (moved > highest) moved = highest;
    if (moved < lowest) moved = lowest;
    if (moved != position) SetScrollPos(bar, SB_CTL, moved, TRUE);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return StartSetupDialog(hDlg);
    case WM_COMMAND:
        return RunSetupCommand(hDlg, GET_WM_COMMAND_ID(wParam, lParam));
    case WM_HSCROLL:
        ScrollElapse(wParam, lParam);
        return FALSE;
    }
    return FALSE;
}
