// GetOpenFileName: the file name box over the files of the current folder, the folder
// and its subfolders, and the list of file types. A typed pattern changes the listing, a
// typed folder is entered, and a typed file (relative to the current folder, or absolute)
// is the answer.
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/commdlg/common_dialogs.h"
#include "platform/commdlg/file_listing.h"
#include "platform/include/module_state.h"

namespace platform::commdlg {
namespace {

constexpr char kDefaultTitle[] = "Open";
constexpr char kNotFound[] = "\nFile not found.\nPlease verify the correct filename was given.";
constexpr char kTooLong[] = "\nThe path is too long.\nPlease choose a file with a shorter path.";
// In brackets like the subfolders, so EnterSelectedFolder can strip it the same way and pass ".."
// to ResolvePath.
constexpr char kParentEntry[] = "[..]";
constexpr char kEllipsis[] = "...";

struct FileType {
    std::string description;
    std::string patterns;
};

// One run of the dialog, on the stack of GetOpenFileName while the modal dialog runs. folder is an
// absolute path and together with patternText decides what ShowFolder lists; whoever changes
// either has to call ShowFolder again.
struct OpenDialog {
    OPENFILENAME* request = nullptr;
    std::vector<FileType> types;
    std::string folder;
    std::string patternText;   // what the listing shows, as the filter or the user gave it
};

// Leads from a window to its data without owning it; entered in StartOpenDialog and erased at
// WM_NCDESTROY.
ModuleState<std::unordered_map<HWND, OpenDialog*>> OpenDialogState(StateLayer::CommonDialogs);
auto& OpenDialogs = *OpenDialogState;

// The filter is pairs of texts, each ended by a zero, the list by a second zero.
std::vector<FileType> ParseFilter(LPCSTR filter)
{
    std::vector<FileType> types;
    // "Text\0*.TXT\0All\0*.*\0\0" gives two types. A null or empty filter gives none, and
    // StartOpenDialog then lists everything.
    for (const char* p = filter; p && *p;) {
        FileType type;
        type.description = p;
        // The extra 1 steps over the text's closing zero to the start of the next.
        p += type.description.size() + 1;
        type.patterns = p;
        p += type.patterns.size() + 1;
        types.push_back(type);
        // An empty pattern is the list's second zero, and p already stands behind it; another turn
        // of the loop would read past the end of the filter.
        if (type.patterns.empty()) break;
    }
    return types;
}

std::string ItemText(HWND hDlg, int id) { return WindowTextOf(GetDlgItem(hDlg, id)); }

std::string ListText(HWND list, int index)
{
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    // One character more than the length for the zero that LB_GETTEXT writes, cut off again below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void FillList(HWND list, const std::vector<std::string>& entries)
{
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

// The path as it fits the width: the end of a long path behind an ellipsis. The extent
// stops at 0xFFFF, wider than any label.
std::string FittedPath(HDC dc, int width, const std::string& path)
{
    auto fits = [&](const std::string& text) {
        // The low word of the extent is the width, the high word the height.
        return LOWORD(GetTextExtent(dc, text.data(), static_cast<int>(text.size()))) <= width;
    };
    if (fits(path)) return path;
    // Cuts only at separators, so whole folder names remain. "/srv/data/docs" is tried as
    // ".../data/docs" and then as ".../docs". The search starts at 1 to pass over the leading
    // slash.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string shortened = kEllipsis + path.substr(slash);
        if (fits(shortened)) return shortened;
    }
    // Comes back even when it is still too wide, so the label always names the last folder.
    return kEllipsis + path.substr(path.find_last_of('/'));
}

std::string FittedPath(HWND label, const std::string& path)
{
    HDC dc = GetDC(label);
    // The width depends on the font, so the label's own has to be selected in place of the one the
    // device context starts with.
    HGDIOBJ old = SelectObject(dc, FontOf(label));
    RECT client;
    GetClientRect(label, &client);
    std::string fitted = FittedPath(dc, client.right, path);
    if (old) SelectObject(dc, old);
    ReleaseDC(label, dc);
    return fitted;
}

void ShowFolder(HWND hDlg, const OpenDialog& dialog)
{
    HWND label = GetDlgItem(hDlg, kFolderPath);
    SetWindowText(label, FittedPath(label, dialog.folder).c_str());
    // The disk is read again on each call. A folder that cannot be read gives empty lists, so only
    // the parent entry remains as the way out.
    const FolderListing listing = ListFolder(dialog.folder, SplitPatterns(dialog.patternText));
    FillList(GetDlgItem(hDlg, kFileList), listing.files);
    std::vector<std::string> folders;
    // The root has no parent to go to.
    if (dialog.folder != "/") folders.push_back(kParentEntry);
    for (const std::string& name : listing.folders) folders.push_back("[" + name + "]");
    FillList(GetDlgItem(hDlg, kFolderList), folders);
}

// Selected whole, so that typing replaces it.
void SetFileName(HWND hDlg, const std::string& text)
{
    SetDlgItemText(hDlg, kFileNameEdit, text.c_str());
    // In this form of EM_SETSEL lParam packs the start in its low word and the end in its high
    // word: 0 to 0xFFFF covers the whole text.
    SendDlgItemMessage(hDlg, kFileNameEdit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// Does not check the folder. The pattern stays in force and goes back into the name box, so OK
// right afterwards just lists the folder again. The process's current folder is not changed.
void EnterFolder(HWND hDlg, OpenDialog& dialog, const std::string& folder)
{
    dialog.folder = folder;
    SetFileName(hDlg, dialog.patternText);
    ShowFolder(hDlg, dialog);
}

// The box keeps the dialog open; the file name is offered again for correcting.
void Refuse(HWND hDlg, const std::string& name, const char* reason)
{
    // Taken from the window, so the box carries the caller's title when one was given.
    const std::string caption = WindowTextOf(hDlg);
    MessageBox(hDlg, (name + reason).c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    SendMessage(hDlg, WM_NEXTDLGCTL, GetDlgItem(hDlg, kFileNameEdit), TRUE);
}

// No extension: the offset of the closing zero; a name ending in a dot: 0.
UINT ExtensionOffset(const std::string& path)
{
    const size_t nameAt = FileNameOffset(path);
    const size_t dot = path.find_last_of('.');
    // A dot counts only inside the name and not as its first character. "/a/b.txt" gives 5, while
    // "/a.d/file" gives 9 and "/a/.rc" gives 6, their full lengths.
    if (dot == std::string::npos || dot <= nameAt) return static_cast<UINT>(path.size());
    return dot + 1 == path.size() ? 0 : static_cast<UINT>(dot + 1);
}

void CopyCut(LPSTR target, DWORD size, const std::string& text)
{
    if (!target || size == 0) return;
    // Leaves room for the closing zero; size is not 0 here, so the subtraction cannot wrap.
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.data(), n, target);
    target[n] = '\0';
}

void Answer(HWND hDlg, OPENFILENAME& request, const std::string& path)
{
    CopyCut(request.lpstrFile, request.nMaxFile, path);
    // Both offsets count from the start of the full path. They fit the copied text because
    // TakeFile has already refused a path that would be cut.
    request.nFileOffset = static_cast<UINT>(FileNameOffset(path));
    request.nFileExtension = ExtensionOffset(path);
    CopyCut(request.lpstrFileTitle, request.nMaxFileTitle, path.substr(FileNameOffset(path)));
    LRESULT type = SendDlgItemMessage(hDlg, kFileTypes, CB_GETCURSEL, 0, 0);
    // The caller's index counts from 1, the box's from 0. With no file types there is no selection
    // and the caller's value stays.
    if (type != CB_ERR) request.nFilterIndex = static_cast<DWORD>(type + 1);
    // An earlier try in the same dialog may have left FNERR_BUFFERTOOSMALL, which must not outlast
    // a successful answer.
    ClearExtendedError();
    EndDialog(hDlg, TRUE);
}

void TakeFile(HWND hDlg, OpenDialog& dialog, const std::string& typed, const std::string& path)
{
    OPENFILENAME& request = *dialog.request;
    // Without OFN_FILEMUSTEXIST a name that is not on the disk is a valid answer.
    if (KindOfPath(path) != PathKind::File && (request.Flags & OFN_FILEMUSTEXIST)) {
        Refuse(hDlg, typed, kNotFound);
        return;
    }
    // The closing zero needs a place too: a path of 127 characters fits a buffer of 128, one of
    // 128 does not.
    if (path.size() + 1 > request.nMaxFile) {
        // The dialog stays open for another name; if the user cancels instead, the caller finds
        // this code through CommDlgExtendedError.
        SetExtendedError(FNERR_BUFFERTOOSMALL);
        Refuse(hDlg, typed, kTooLong);
        return;
    }
    Answer(hDlg, request, path);
}

// A pattern, with or without a folder in front of it, lists that folder with it.
void TakePattern(HWND hDlg, OpenDialog& dialog, const std::string& typed)
{
    const size_t nameAt = FileNameOffset(typed);
    const std::string folder = nameAt ? ResolvePath(dialog.folder, typed.substr(0, nameAt)) : dialog.folder;
    // Tested before anything is changed, so a refusal leaves the present listing and pattern as
    // they are.
    if (KindOfPath(folder) != PathKind::Folder) {
        Refuse(hDlg, typed, kNotFound);
        return;
    }
    dialog.patternText = typed.substr(nameAt);
    EnterFolder(hDlg, dialog, folder);
}

void TakeTypedName(HWND hDlg, OpenDialog& dialog)
{
    std::string typed = ItemText(hDlg, kFileNameEdit);
    // A text of blanks only is erased whole by this line, and OK then does nothing.
    typed.erase(0, typed.find_first_not_of(' '));
    typed.erase(typed.find_last_not_of(' ') + 1);
    if (typed.empty()) return;
    // Looked at before the disk, so a text with * or ? is taken as a pattern and never as a file's
    // name.
    if (HasWildcards(typed)) {
        TakePattern(hDlg, dialog, typed);
        return;
    }
    const std::string path = ResolvePath(dialog.folder, typed);
    if (KindOfPath(path) == PathKind::Folder) EnterFolder(hDlg, dialog, path);
    else TakeFile(hDlg, dialog, typed, path);
}

void EnterSelectedFolder(HWND hDlg, OpenDialog& dialog)
{
    HWND list = GetDlgItem(hDlg, kFolderList);
    const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return;
    const std::string entry = ListText(list, static_cast<int>(index));
    // Below two characters there are no brackets to strip, and size() - 2 would wrap around.
    if (entry.size() < 2) return;
    // "[docs]" becomes "docs" and enters the subfolder; "[..]" becomes "..", which ResolvePath
    // turns into the parent.
    EnterFolder(hDlg, dialog, ResolvePath(dialog.folder, entry.substr(1, entry.size() - 2)));
}

void TakeSelectedFile(HWND hDlg, OpenDialog& dialog, bool andAnswer)
{
    HWND list = GetDlgItem(hDlg, kFileList);
    const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return;
    // The name goes through the box even for a double click, so TakeTypedName applies the same
    // checks as to a typed one.
    SetFileName(hDlg, ListText(list, static_cast<int>(index)));
    if (andAnswer) TakeTypedName(hDlg, dialog);
}

void ChangeFileType(HWND hDlg, OpenDialog& dialog)
{
    const LRESULT index = SendDlgItemMessage(hDlg, kFileTypes, CB_GETCURSEL, 0, 0);
    // The negative CB_ERR is sorted out before the cast, which would turn it into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= dialog.types.size()) return;
    // Replaces a pattern the user typed as well; the folder stays the same.
    dialog.patternText = dialog.types[static_cast<size_t>(index)].patterns;
    SetFileName(hDlg, dialog.patternText);
    ShowFolder(hDlg, dialog);
}

// Enter in the folder list opens the selected folder; everywhere else it is OK.
void Accept(HWND hDlg, OpenDialog& dialog)
{
    // Enter presses the default button wherever the focus is, so the focus tells the two cases
    // apart. A mouse click on OK moves the focus to the button and takes the typed name.
    if (GetFocus() == GetDlgItem(hDlg, kFolderList)) EnterSelectedFolder(hDlg, dialog);
    else TakeTypedName(hDlg, dialog);
}

void Command(HWND hDlg, OpenDialog& dialog, WORD id, WORD code)
{
    switch (id) {
    case IDOK: Accept(hDlg, dialog); break;
    case IDCANCEL: EndDialog(hDlg, FALSE); break;
    case kFileList:
        // One click only puts the name into the box; the second one answers with it.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) TakeSelectedFile(hDlg, dialog, code == LBN_DBLCLK);
        break;
    case kFolderList:
        if (code == LBN_DBLCLK) EnterSelectedFolder(hDlg, dialog);
        break;
    case kFileTypes:
        if (code == CBN_SELCHANGE) ChangeFileType(hDlg, dialog);
        break;
    default: break;
    }
}

// The first folder: the initial one when it exists, else the current one; a file name
// with a folder in front starts in that folder.
void StartOpenDialog(HWND hDlg, OpenDialog& dialog)
{
    OpenDialogs[hDlg] = &dialog;
    const OPENFILENAME& request = *dialog.request;
    SetWindowText(hDlg, request.lpstrTitle ? request.lpstrTitle : kDefaultTitle);
    for (const FileType& type : dialog.types)
        SendDlgItemMessage(hDlg, kFileTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.description.c_str()));
    // The index counts from 1, so 2 selects the second type. 0 or a number past the list falls
    // back to the first.
    const bool listed = request.nFilterIndex >= 1 && request.nFilterIndex <= dialog.types.size();
    const size_t typeIndex = listed ? request.nFilterIndex - 1 : 0;
    if (!dialog.types.empty()) {
        SendDlgItemMessage(hDlg, kFileTypes, CB_SETCURSEL, static_cast<WPARAM>(typeIndex), 0);
        dialog.patternText = dialog.types[typeIndex].patterns;
    } else {
        dialog.patternText = "*.*";
    }

    dialog.folder = CurrentFolder();
    if (request.lpstrInitialDir) {
        // A relative initial folder counts from the current one.
        const std::string initial = ResolvePath(dialog.folder, request.lpstrInitialDir);
        if (KindOfPath(initial) == PathKind::Folder) dialog.folder = initial;
    }
    // The length is bounded by nMaxFile, so a buffer without a closing zero is not read past its
    // end. The pointer itself was tested in GetOpenFileName.
    std::string offered(request.lpstrFile, strnlen(request.lpstrFile, request.nMaxFile));
    if (const size_t nameAt = FileNameOffset(offered)) {
        // Resolved against the folder settled above, so a relative name counts from the initial
        // folder. If the folder does not exist, the offered text stays whole in the name box.
        const std::string folder = ResolvePath(dialog.folder, offered.substr(0, nameAt));
        if (KindOfPath(folder) == PathKind::Folder) {
            dialog.folder = folder;
            offered.erase(0, nameAt);
        }
    }
    if (HasWildcards(offered)) dialog.patternText = offered;
    // With no name offered, the box shows the pattern that the list is filtered by.
    SetFileName(hDlg, offered.empty() ? dialog.patternText : offered);
    ShowFolder(hDlg, dialog);
}

BOOL OpenDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        StartOpenDialog(hDlg, *reinterpret_cast<OpenDialog*>(lParam));
        return TRUE;
    }
    auto it = OpenDialogs.find(hDlg);
    // Until WM_INITDIALOG has entered the window there is no data to work on, so earlier messages
    // go to the default handling.
    if (it == OpenDialogs.end()) return FALSE;
    switch (msg) {
    case WM_COMMAND: Command(hDlg, *it->second, wParam, HIWORD(lParam)); return TRUE;
    // Drops the pointer before GetOpenFileName returns and the OpenDialog on its stack is gone.
    case WM_NCDESTROY: OpenDialogs.erase(it); return FALSE;
    default: return FALSE;
    }
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Tab follows the order of these items: name, files, folders, file types, OK, Cancel. The path
// label has SS_NOPREFIX so that an & in a folder's name is shown and does not underline the next
// letter.
const DLGITEMTEMPLATE kOpenItems[] = {
    {kLabel3, "STATIC", "File &Name:", kChild | SS_LEFT, 0, 6, 6, 76, 9},
    {kFileNameEdit, "EDIT", "", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 6, 16, 90, 12},
    {kFileList, "LISTBOX", "", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 6, 32, 90, 68},
    {-1, "STATIC", "&Directories:", kChild | SS_LEFT, 0, 110, 6, 92, 9},
    {kFolderPath, "STATIC", "", kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 110, 18, 92, 9},
    {kFolderList, "LISTBOX", "", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 110, 32, 92, 68},
    {kLabel2, "STATIC", "List Files of &Type:", kChild | SS_LEFT, 0, 6, 104, 90, 9},
    {kFileTypes, "COMBOBOX", "", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 6, 114, 90, 36},
    {IDOK, "BUTTON", "OK", kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 208, 6, 50, 14},
    {IDCANCEL, "BUTTON", "Cancel", kChild | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, 0, 208, 24, 50, 14},
};

const DLGTEMPLATE kOpenTemplate = {
    0, kDefaultTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 36, 24, 264, 134,
    "Helv", 8, kOpenItems, std::size(kOpenItems)};

}  // namespace
}  // namespace platform::commdlg

BOOL GetOpenFileName(OPENFILENAME* lpofn)
{
    using namespace platform::commdlg;
    ClearExtendedError();
    // StartOpenDialog reads lpstrFile and Answer writes it, so a missing or empty buffer is
    // refused before any window is made.
    if (!lpofn || !lpofn->lpstrFile || lpofn->nMaxFile == 0) {
        SetExtendedError(lpofn ? FNERR_INVALIDFILENAME : CDERR_INITIALIZATION);
        return FALSE;
    }
    OpenDialog dialog;
    dialog.request = lpofn;
    dialog.types = ParseFilter(lpofn->lpstrFilter);
    const int result =
        DialogBoxIndirectParam(0, &kOpenTemplate, lpofn->hwndOwner, OpenDialogProc, reinterpret_cast<LPARAM>(&dialog));
    // Only a dialog that could not be run is an error. After Cancel the result is 0, and the code
    // is 0 too unless a path was refused as too long.
    if (result < 0) SetExtendedError(CDERR_DIALOGFAILURE);
    return result > 0 ? TRUE : FALSE;
}
