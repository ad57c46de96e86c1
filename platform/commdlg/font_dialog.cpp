// ChooseFont: the installed families, four styles and the usual sizes, strike-out,
// underline and the sixteen colours, with a sample of the choice. OK writes the choice
// into the caller's LOGFONT; Cancel leaves it as it was.
#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/commdlg/common_dialogs.h"
#include "platform/commdlg/font_dialog_parts.h"
#include "platform/include/module_state.h"

namespace platform::commdlg {
namespace {

constexpr char kCaption[] = "Font";
constexpr char kNoSuchFont[] = "There is no font with that name.\nChoose a font from the list of fonts.";
constexpr char kNoSuchStyle[] =
    "There is no style of this font by that name.\nChoose a style from the list of styles.";
constexpr char kSizeNotNumber[] = "Size must be a number.";
// The index is a pair of bits: 1 is bold, 2 is italic, so 3 is "Bold Italic". StyleOf, ApplyStyle
// and IsSimulated count on this order, as does the style box, which is filled from here.
constexpr char kStyles[4][12] = {"Regular", "Bold", "Italic", "Bold Italic"};
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kSmallestSize = 1, kLargestSize = 999;
constexpr int kDefaultSize = 10;
constexpr int kScreenDpi = 96, kPointsPerInch = 72;
// Weights from here up show as bold; lighter ones, FW_MEDIUM among them, show as regular.
constexpr int kBoldFrom = FW_SEMIBOLD;

// One run of the dialog. It lives on the stack of ChooseFont for as long as the modal dialog runs.
// The controls change only the copy in shown, so the caller's LOGFONT stays untouched until
// Accept.
struct FontDialog {
    CHOOSEFONT* request = nullptr;
    LOGFONT shown{};   // the caller's LOGFONT with what the controls say so far
    // Whole points, both ends included; SizeAllowed multiplies them by ten to compare with tenths.
    int smallest = kSmallestSize, largest = kLargestSize;
    HDC dc = 0;        // where the fonts are enumerated and measured
};

// Finds the dialog's data from its window. The pointers own nothing: StartFontDialog enters them
// and WM_NCDESTROY takes them out.
ModuleState<std::unordered_map<HWND, FontDialog*>> FontDialogState(StateLayer::CommonDialogs);
auto& FontDialogs = *FontDialogState;

bool ShowsEffects(const FontDialog& dialog) { return (dialog.request->Flags & CF_EFFECTS) != 0; }

std::string Trimmed(std::string text)
{
    // When the text is all blanks the search gives npos and everything is erased. The next line
    // then gets npos + 1, which is 0, and erases from the start of an empty string.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string ComboText(HWND hDlg, int id) { return Trimmed(WindowTextOf(GetDlgItem(hDlg, id))); }

// Enumeration callback: the LPARAM carries the address of the vector to fill, and a nonzero return
// asks for the next font.
int AddFamily(const LOGFONT* logfont, const TEXTMETRIC*, int, LPARAM families)
{
    reinterpret_cast<std::vector<std::string>*>(families)->emplace_back(logfont->lfFaceName);
    return 1;
}

// Called for each face of one family, so a family with a regular and a bold face leaves two
// entries, whose weight and slant IsSimulated compares.
int AddFace(const LOGFONT* logfont, const TEXTMETRIC*, int, LPARAM faces)
{
    reinterpret_cast<std::vector<LOGFONT>*>(faces)->push_back(*logfont);
    return 1;
}

std::vector<std::string> InstalledFamilies(HDC dc)
{
    std::vector<std::string> families;
    // Without a family name the enumeration gives one font of each family rather than the faces of
    // one.
    EnumFontFamilies(dc, nullptr, AddFamily, reinterpret_cast<LPARAM>(&families));
    return families;
}

std::vector<LOGFONT> FacesOf(HDC dc, const std::string& family)
{
    std::vector<LOGFONT> faces;
    EnumFontFamilies(dc, family.c_str(), AddFace, reinterpret_cast<LPARAM>(&faces));
    return faces;
}

// The installed family that draws the LOGFONT: a face of the platform's shows as the
// family that stands in for it.
std::string FamilyDrawing(HDC dc, const LOGFONT& logfont)
{
    char face[LF_FACESIZE] = {};
    if (HFONT font = CreateFontIndirect(&logfont)) {
        HGDIOBJ old = SelectObject(dc, font);
        GetTextFace(dc, sizeof face, face);
        // A font must not be deleted while it is selected into a device context, so the old one
        // goes back first.
        if (old) SelectObject(dc, old);
        DeleteObject(font);
    }
    // The name is looked up once more, because the enumeration may report the family under another
    // name than GetTextFace does. With no faces found, the name from GetTextFace stands.
    const std::vector<LOGFONT> faces = FacesOf(dc, face);
    return faces.empty() ? face : faces.front().lfFaceName;
}

// Whether GDI makes the style up for the family: it prefers a face of the right slant
// over one of the right weight, as fontconfig matches.
bool IsSimulated(HDC dc, const std::string& family, int style)
{
    const bool bold = style & 1, italic = style & 2;
    const std::vector<LOGFONT> faces = FacesOf(dc, family);
    auto slanted = [italic](const LOGFONT& face) { return (face.lfItalic != 0) == italic; };
    const bool slantFound = std::any_of(faces.begin(), faces.end(), slanted);
    // When a face of the wanted slant exists, only such faces count for the weight. A family with
    // Regular, Bold and Italic faces is simulated for style 3, since its one italic face is not
    // bold. With a real Bold Italic it is not, and style 0 never is.
    auto boldInSlant = [&](const LOGFONT& face) { return (!slantFound || slanted(face)) && face.lfWeight >= kBoldFrom; };
    return (italic && !slantFound) || (bold && std::none_of(faces.begin(), faces.end(), boldInSlant));
}

std::string ListedText(HWND combo, int index)
{
    const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    // CB_GETLBTEXT also writes a closing zero, so the buffer has one character more than the
    // length, and the resize below cuts it off again. An index outside the list gives a negative
    // length and has already returned empty.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The item that is the text in any letter case, or CB_ERR.
int ListedIndex(HWND combo, const std::string& text)
{
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (lstrcmpi(ListedText(combo, i).c_str(), text.c_str()) == 0) return i;
    return CB_ERR;
}

// A size in tenths of a point: digits with at most one decimal point; -1 for anything else.
// A long number stops growing past every size, so that it is still refused as too large.
int ParseTenths(const std::string& text)
{
    // Comes to 10000. The cap is applied after each digit, so the sum stays far below the limits
    // of long however many digits are typed, and the result is still above the largest size
    // allowed, 9990 tenths.
    constexpr long kBeyondEverySize = (kLargestSize + 1) * 10L;
    long tenths = 0;
    int decimals = -1;
    bool digits = false;
    for (char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            // Digits before the point build whole points, the first decimal turns them into
            // tenths, the second only rounds, and later ones are ignored. "10.25" goes 10, 102,
            // 103; "10.249" stays at 102.
            if (decimals < 0) tenths = tenths * 10 + (c - '0');
            else if (decimals++ == 0) tenths = tenths * 10 + (c - '0');
            else if (decimals == 2 && c >= '5') ++tenths;
            tenths = std::min(tenths, kBeyondEverySize);
        } else {
            return -1;
        }
    }
    // Refuses an empty text and a lone ".", which pass the loop without a digit.
    if (!digits) return -1;
    // Without a digit after the point the sum is still in whole points, so "12" and "12." both
    // give 120.
    return static_cast<int>(decimals <= 0 ? tenths * 10 : tenths);
}

int16_t HeightForTenths(int tenths)
{
    // Negative, because that is how a LOGFONT asks for character height without the internal
    // leading. 10 points are 100 tenths: 100 * 96 / 720 is 13.3, which gives -13. The largest
    // size, 9990 tenths, gives -1332 and fits 16 bits.
    return static_cast<int16_t>(-std::lround(tenths * kScreenDpi / (10.0 * kPointsPerInch)));
}

// Points of a LOGFONT on the screen: a negative height is the character height, a
// positive one the cell, which holds the font's internal leading as well.
int PointsOf(const LOGFONT& logfont)
{
    // A height of -13 is 13 pixels, 9.75 points, and shows as 10, the size from which
    // HeightForTenths makes -13.
    int pixels = -logfont.lfHeight;
    if (logfont.lfHeight > 0) {
        pixels = logfont.lfHeight;
        HDC dc = CreateCompatibleDC(0);
        HFONT font = CreateFontIndirect(&logfont);
        if (dc && font) {
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRIC metrics{};
            // The font has to be realised to learn its leading: a cell of 16 pixels with 3 of
            // internal leading leaves 13, shown as 10 points. If the measuring fails, the cell
            // height itself is used.
            if (GetTextMetrics(dc, &metrics)) pixels = metrics.tmHeight - metrics.tmInternalLeading;
            SelectObject(dc, old);
        }
        if (font) DeleteObject(font);
        if (dc) DeleteDC(dc);
    }
    // Height 0 leaves the size to the platform, so there is nothing to convert.
    if (pixels <= 0) return kDefaultSize;
    return static_cast<int>(std::lround(pixels * static_cast<double>(kPointsPerInch) / kScreenDpi));
}

// The index into kStyles: weight 700 with italic gives 1 + 2, "Bold Italic".
int StyleOf(const LOGFONT& logfont) { return (logfont.lfWeight >= kBoldFrom ? 1 : 0) + (logfont.lfItalic ? 2 : 0); }

void ApplyStyle(LOGFONT& logfont, int style)
{
    // Only two weights come out of here. A semibold 600 counts as bold in StyleOf and becomes
    // FW_BOLD once the style is applied.
    logfont.lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
    logfont.lfItalic = (style & 2) ? 1 : 0;
}

void SetFace(LOGFONT& logfont, const std::string& family)
{
    // The whole field is cleared and at most LF_FACESIZE - 1 characters are copied, so a closing
    // zero remains even when a long name is cut.
    std::memset(logfont.lfFaceName, 0, sizeof logfont.lfFaceName);
    std::strncpy(logfont.lfFaceName, family.c_str(), LF_FACESIZE - 1);
}

COLORREF ChosenColour(HWND hDlg, const FontDialog& dialog)
{
    if (!ShowsEffects(dialog)) return RGB(0, 0, 0);
    const LRESULT index = SendDlgItemMessage(hDlg, kFontColour, CB_GETCURSEL, 0, 0);
    // The box's index is used directly for kColours, which works because the box is filled in that
    // order. With nothing selected the index is negative and the colour is black.
    return index >= 0 && index < static_cast<LRESULT>(std::size(kColours)) ? kColours[index].colour : RGB(0, 0, 0);
}

// What the family, style and size boxes say: the listed family (empty when none), the
// style's index (CB_ERR when none) and the size in tenths (-1 when no number).
struct TypedChoice {
    std::string family;
    int style = CB_ERR;
    int tenths = -1;
};

// The one reading of the boxes, used for the sample and for OK alike, so both judge a typed text
// the same way.
TypedChoice ReadChoice(HWND hDlg)
{
    TypedChoice choice;
    HWND families = GetDlgItem(hDlg, kFontFamily);
    // The text in the box decides, not the list's selection, so that a typed name counts as well
    // as a picked one.
    const int family = ListedIndex(families, ComboText(hDlg, kFontFamily));
    // Takes the spelling of the list, so "courier" typed for a listed "Courier" is stored as
    // "Courier".
    if (family != CB_ERR) choice.family = ListedText(families, family);
    choice.style = ListedIndex(GetDlgItem(hDlg, kFontStyle), ComboText(hDlg, kFontStyle));
    choice.tenths = ParseTenths(ComboText(hDlg, kFontSize));
    return choice;
}

bool SizeAllowed(const FontDialog& dialog, int tenths)
{
    // The smallest size is at least 1 point, or 10 tenths, so the -1 of an unreadable size fails
    // here too.
    return tenths >= dialog.smallest * 10 && tenths <= dialog.largest * 10;
}

void ApplyEffects(HWND hDlg, LOGFONT& logfont)
{
    logfont.lfStrikeOut = IsDlgButtonChecked(hDlg, kCheckStrikeout) ? 1 : 0;
    logfont.lfUnderline = IsDlgButtonChecked(hDlg, kCheckUnderline) ? 1 : 0;
}

// Each part that cannot be read yet keeps what the sample showed before.
void UpdateSample(HWND hDlg, FontDialog& dialog)
{
    LOGFONT& shown = dialog.shown;
    const TypedChoice choice = ReadChoice(hDlg);
    if (!choice.family.empty()) SetFace(shown, choice.family);
    if (choice.style != CB_ERR) ApplyStyle(shown, choice.style);
    if (SizeAllowed(dialog, choice.tenths)) shown.lfHeight = HeightForTenths(choice.tenths);
    // Without CF_EFFECTS the sample keeps the strike-out and underline that the LOGFONT came with.
    if (ShowsEffects(dialog)) ApplyEffects(hDlg, shown);
    SetSampleLook(GetDlgItem(hDlg, kFontSample), shown, ChosenColour(hDlg, dialog));
}

void Refuse(HWND hDlg, int control, const std::string& text)
{
    MessageBox(hDlg, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
    // With TRUE as the last argument the message takes a window handle in wParam and moves the
    // focus to that control, here the one to be corrected.
    SendMessage(hDlg, WM_NEXTDLGCTL, GetDlgItem(hDlg, control), TRUE);
}

// Checks everything before the first write, so a refused choice leaves the caller's structure as
// it was and the dialog open.
void Accept(HWND hDlg, FontDialog& dialog)
{
    const TypedChoice choice = ReadChoice(hDlg);
    if (choice.family.empty()) return Refuse(hDlg, kFontFamily, kNoSuchFont);
    if (choice.style == CB_ERR) return Refuse(hDlg, kFontStyle, kNoSuchStyle);
    // Has to come before the range test, which would also refuse -1 but with the message about the
    // limits.
    if (choice.tenths < 0) return Refuse(hDlg, kFontSize, kSizeNotNumber);
    if (!SizeAllowed(dialog, choice.tenths))
        return Refuse(hDlg, kFontSize,
                      "Size must be between " + std::to_string(dialog.smallest) + " and " +
                          std::to_string(dialog.largest) + " points.");

    CHOOSEFONT& request = *dialog.request;
    LOGFONT& logfont = *request.lpLogFont;
    const int style = choice.style;
    // Only the fields the dialog offers are written; the others in the caller's LOGFONT, such as
    // the width or the character set, keep their values.
    SetFace(logfont, choice.family);
    ApplyStyle(logfont, style);
    logfont.lfHeight = HeightForTenths(choice.tenths);
    if (ShowsEffects(dialog)) {
        ApplyEffects(hDlg, logfont);
        request.rgbColors = ChosenColour(hDlg, dialog);
    }
    // In tenths of a point: 10.5 points is 105, and the largest, 9990, fits 16 bits.
    request.iPointSize = static_cast<int16_t>(choice.tenths);
    // Bold Italic drawn from a family without an italic face gives screen, bold, italic and
    // simulated together. Regular is set only when neither bold nor italic is. IsSimulated needs
    // the device context, which ChooseFont therefore deletes only after the dialog has ended.
    request.nFontType = static_cast<UINT>(SCREEN_FONTTYPE | ((style & 1) ? BOLD_FONTTYPE : 0) |
                                          ((style & 2) ? ITALIC_FONTTYPE : 0) | (style == 0 ? REGULAR_FONTTYPE : 0) |
                                          (IsSimulated(dialog.dc, choice.family, style) ? SIMULATED_FONTTYPE : 0));
    EndDialog(hDlg, TRUE);
}

void AddStrings(HWND combo, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Selects the listed item that is the text, or puts the text into the edit box.
void Show(HWND combo, const std::string& text)
{
    // A size such as 13 is not in the list, so it goes into the edit part of the box, where
    // ReadChoice finds it just the same.
    const int index = ListedIndex(combo, text);
    if (index != CB_ERR) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    else SetWindowText(combo, text.c_str());
}

void FillLists(HWND hDlg, const FontDialog& dialog, const std::vector<std::string>& families)
{
    AddStrings(GetDlgItem(hDlg, kFontFamily), families);
    // These items have to stay in the order of kStyles, since their index serves as the style
    // bits; the box has no sorting style.
    AddStrings(GetDlgItem(hDlg, kFontStyle), std::vector<std::string>(std::begin(kStyles), std::end(kStyles)));
    std::vector<std::string> sizes;
    // With limits of 10 to 14 the list offers 10, 11, 12 and 14. A size typed between the listed
    // ones is still accepted.
    for (int size : kSizes)
        if (size >= dialog.smallest && size <= dialog.largest) sizes.push_back(std::to_string(size));
    AddStrings(GetDlgItem(hDlg, kFontSize), sizes);
    FillColourBox(GetDlgItem(hDlg, kFontColour));
}

void HideEffects(HWND hDlg)
{
    const int effects[] = {kEffectsGroup, kCheckStrikeout, kCheckUnderline, kLabel4, kFontColour};
    for (int id : effects)
        ShowWindow(GetDlgItem(hDlg, id), SW_HIDE);
}

void StartFontDialog(HWND hDlg, FontDialog& dialog, const std::vector<std::string>& families)
{
    FontDialogs[hDlg] = &dialog;
    // The lists come before the selections: Show searches the items, and CB_SETCURSEL needs the
    // item to be there.
    FillLists(hDlg, dialog, families);
    const LOGFONT& start = dialog.shown;
    Show(GetDlgItem(hDlg, kFontFamily), FamilyDrawing(dialog.dc, start));
    SendDlgItemMessage(hDlg, kFontStyle, CB_SETCURSEL, static_cast<WPARAM>(StyleOf(start)), 0);
    // Offered in whole points: a height of -14 is 10.5 points and shows as 11.
    Show(GetDlgItem(hDlg, kFontSize), std::to_string(PointsOf(start)));
    if (ShowsEffects(dialog)) {
        CheckDlgButton(hDlg, kCheckStrikeout, start.lfStrikeOut ? 1 : 0);
        CheckDlgButton(hDlg, kCheckUnderline, start.lfUnderline ? 1 : 0);
        // The caller's colour need not be one of the sixteen, so the closest one is selected.
        const auto colour = static_cast<WPARAM>(NearestColour(dialog.request->rgbColors));
        SendDlgItemMessage(hDlg, kFontColour, CB_SETCURSEL, colour, 0);
    } else {
        HideEffects(hDlg);
    }
    // Comes last because it reads the family, style, size and effects back from the controls set
    // above.
    UpdateSample(hDlg, dialog);
}

bool ChangesTheSample(WORD id, WORD code)
{
    // The first three boxes have an edit part, so typing counts as well as picking. The colour box
    // is a plain drop-down list and reports only selections.
    switch (id) {
    case kFontFamily:
    case kFontStyle:
    case kFontSize: return code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
    case kFontColour: return code == CBN_SELCHANGE;
    case kCheckStrikeout:
    case kCheckUnderline: return code == BN_CLICKED;
    default: return false;
    }
}

// Carried through the LPARAM of the dialog call to WM_INITDIALOG. Both pointers lead to locals of
// ChooseFont, which outlive the modal dialog.
struct StartParameters {
    FontDialog* dialog;
    const std::vector<std::string>* families;
};

BOOL FontDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        const auto* start = reinterpret_cast<const StartParameters*>(lParam);
        StartFontDialog(hDlg, *start->dialog, *start->families);
        return TRUE;
    }
    // The colour box is measured while the dialog is being made, before WM_INITDIALOG.
    if (msg == WM_MEASUREITEM) return MeasureColourItem(hDlg, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    if (msg == WM_DRAWITEM) return DrawColourItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    auto it = FontDialogs.find(hDlg);
    // Messages that arrive before WM_INITDIALOG has entered the window have no data yet, and FALSE
    // leaves them to the default handling.
    if (it == FontDialogs.end()) return FALSE;
    FontDialog& dialog = *it->second;
    switch (msg) {
    case WM_COMMAND:
        // For WM_COMMAND the control's id is in wParam and the notification code in the high word
        // of lParam.
        if (wParam == IDOK) Accept(hDlg, dialog);
        else if (wParam == IDCANCEL) EndDialog(hDlg, FALSE);
        else if (ChangesTheSample(wParam, HIWORD(lParam))) UpdateSample(hDlg, dialog);
        return TRUE;
    // The last message for the window: without this the map would keep a pointer to a FontDialog
    // that is gone once ChooseFont returns.
    case WM_NCDESTROY: FontDialogs.erase(it); return FALSE;
    default: return FALSE;
    }
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A simple combo box shows its list all the time below an edit box, so any text can be typed; that
// is why ReadChoice checks it against the list.
constexpr DWORD kSimpleCombo = kChild | WS_VSCROLL | WS_TABSTOP | CBS_SIMPLE | CBS_AUTOHSCROLL;

// The order of the items is the tab order, and a label's underlined letter moves to the control
// that follows it, so each label has to stay directly in front of its box.
const DLGITEMTEMPLATE kFontItems[] = {
    {kLabel1, "STATIC", "&Font:", kChild | SS_LEFT, 0, 6, 3, 40, 9},
    {kFontFamily, "COMBOBOX", "", kSimpleCombo, 0, 6, 13, 94, 54},
    {kLabel2, "STATIC", "Font St&yle:", kChild | SS_LEFT, 0, 108, 3, 44, 9},
    {kFontStyle, "COMBOBOX", "", kSimpleCombo, 0, 108, 13, 64, 54},
    {kLabel3, "STATIC", "&Size:", kChild | SS_LEFT, 0, 179, 3, 30, 9},
    {kFontSize, "COMBOBOX", "", kSimpleCombo, 0, 179, 13, 32, 54},
    {IDOK, "BUTTON", "OK", kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 218, 6, 40, 14},
    {IDCANCEL, "BUTTON", "Cancel", kChild | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, 0, 218, 23, 40, 14},
    {kEffectsGroup, "BUTTON", "Effects", kChild | WS_GROUP | BS_GROUPBOX, 0, 6, 72, 84, 64},
    {kCheckStrikeout, "BUTTON", "Stri&keout", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 82, 49, 10},
    {kCheckUnderline, "BUTTON", "&Underline", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 94, 51, 10},
    {kLabel4, "STATIC", "&Color:", kChild | SS_LEFT, 0, 10, 110, 30, 9},
    {kFontColour, "COMBOBOX", "",
     kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 10, 120,
     74, 100},
    {kSampleGroup, "BUTTON", "Sample", kChild | WS_GROUP | BS_GROUPBOX, 0, 98, 72, 160, 49},
    {kFontSample, kFontSampleClass, "", kChild, 0, 104, 81, 149, 37},
};

// Positions and sizes are in dialog units, which scale with the font named here.
const DLGTEMPLATE kFontTemplate = {
    0, kCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 13, 54, 264, 142,
    "Helv", 8, kFontItems, std::size(kFontItems)};

}  // namespace
}  // namespace platform::commdlg

BOOL ChooseFont(CHOOSEFONT* lpcf)
{
    using namespace platform::commdlg;
    ClearExtendedError();
    if (!lpcf || !lpcf->lpLogFont) {
        SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FontDialog dialog;
    dialog.dc = CreateCompatibleDC(0);
    // Read before any window is made, so that a system without fonts fails with CFERR_NOFONTS and
    // no dialog appears.
    const std::vector<std::string> families = InstalledFamilies(dialog.dc);
    if (families.empty()) {
        if (dialog.dc) DeleteDC(dialog.dc);
        SetExtendedError(CFERR_NOFONTS);
        return FALSE;
    }
    dialog.request = lpcf;
    // Without the flag the dialog ignores the caller's LOGFONT and starts from a zeroed one:
    // regular style and, from its height of 0, 10 points.
    if (lpcf->Flags & CF_INITTOLOGFONTSTRUCT) dialog.shown = *lpcf->lpLogFont;
    else dialog.shown.lfWeight = FW_NORMAL;
    // The limits count only as a sound pair: 8 to 12 is taken, while 0 to 12 or 14 to 8 leaves the
    // full range of 1 to 999.
    if ((lpcf->Flags & CF_LIMITSIZE) && lpcf->nSizeMin >= kSmallestSize && lpcf->nSizeMin <= lpcf->nSizeMax &&
        lpcf->nSizeMax <= kLargestSize) {
        dialog.smallest = lpcf->nSizeMin;
        dialog.largest = lpcf->nSizeMax;
    }
    // The template names this window class, so it has to exist before the dialog creates its
    // controls.
    RegisterFontSampleClass();
    StartParameters start{&dialog, &families};
    const int result =
        DialogBoxIndirectParam(0, &kFontTemplate, lpcf->hwndOwner, FontDialogProc, reinterpret_cast<LPARAM>(&start));
    DeleteDC(dialog.dc);
    // A negative result means that the dialog could not be run. Cancel gives 0 and leaves the
    // error code at 0, which is how a caller tells the two apart.
    if (result < 0) SetExtendedError(CDERR_DIALOGFAILURE);
    return result > 0 ? TRUE : FALSE;
}
