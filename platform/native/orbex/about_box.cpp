// ORBEX's About box on the real platform: the caller's icon at the left, the about text
// and the second text to its right, OK below, from a template built in memory.
#include <windows.h>

#include <orbex.h>

#include <cstring>
#include <vector>

namespace {

enum : WORD { kIconId = 100, kAboutTextId = 101, kSecondTextId = 102 };
enum : WORD { kButtonClass = 0x0080, kStaticClass = 0x0082 };

struct AboutSetup {
    HICON icon;
};

// Builds the dialog template as a run of 16-bit words in the order the system reads them: header,
// title, font, then the items. Calls must follow that order, since words are only appended; the
// item count alone is patched later.
class DialogTemplate {
public:
    void Word(WORD w) { words_.push_back(w); }
    void Text(LPCSTR text)
    {
        // Templates hold UTF-16; the texts are the ANSI code page's.
        int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        // The length from the first call includes the terminating zero. When the conversion fails,
        // a single zero remains, so the field is an empty string and the ones after it stay in
        // place.
        std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
        for (wchar_t c : wide) words_.push_back(static_cast<WORD>(c));
    }
    void Long(DWORD d) { Word(LOWORD(d)); Word(HIWORD(d)); }
    void Align() { if (words_.size() % 2) Word(0); }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, LPCSTR text)
    {
        // Each item must begin on a DWORD boundary, so an odd number of words is first filled up
        // by one.
        Align();
        Long(WS_CHILD | WS_VISIBLE | style);
        Long(0);
        Word(x); Word(y); Word(cx); Word(cy); Word(id);
        Word(0xFFFF); Word(cls);
        Text(text);
        Word(0);
    }
    const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }
    // The count follows two DWORDs, the style and the extended style, which makes it word 4; it
    // must have been written before this call.
    void Count(WORD items) { words_[4] = items; }

private:
    std::vector<WORD> words_;
};

INT_PTR CALLBACK ABOUTBOXPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* setup = reinterpret_cast<const AboutSetup*>(lParam);
        if (setup->icon) SendDlgItemMessage(hDlg, kIconId, STM_SETICON, (WPARAM)setup->icon, 0);
        return TRUE;
    }
    case WM_COMMAND:
        // Esc and the close box arrive as IDCANCEL and give the caller the same result as OK.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hDlg, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int AboutBox(HWND hwndOwner, LPCSTR lpszAboutText, LPCSTR lpszSecondText, HICON hIcon)
{
    LPCSTR about = lpszAboutText ? lpszAboutText : "";
    LPCSTR second = lpszSecondText ? lpszSecondText : "";
    const bool hasSecond = second[0] != 0;
    DialogTemplate box;
    box.Long(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
    box.Long(0);
    box.Word(0);   // the item count, set below
    box.Word(0); box.Word(0); box.Word(210); box.Word(hasSecond ? 96 : 76);
    box.Word(0); box.Word(0);   // no menu, the standard class
    box.Text("About");
    box.Word(8);
    box.Text("MS Shell Dlg");
    box.Item(SS_ICON, 8, 8, 21, 20, kIconId, kStaticClass, "");
    box.Item(SS_LEFT | SS_NOPREFIX, 40, 8, 162, 40, kAboutTextId, kStaticClass, about);
    // The icon, the about text and the OK button. A second text makes it 4 and moves the button
    // from y 56 to 76.
    WORD items = 3;
    if (hasSecond) {
        box.Item(SS_LEFT | SS_NOPREFIX, 40, 52, 162, 20, kSecondTextId, kStaticClass, second);
        items++;
    }
    box.Item(WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 80, hasSecond ? 76 : 56, 50, 14, IDOK, kButtonClass, "OK");
    box.Count(items);
    // A local is enough: the dialog is modal, so setup is still alive when WM_INITDIALOG reads it.
    AboutSetup setup{hIcon};
    HINSTANCE module = nullptr;
    // Finds the module that contains the dialog procedure, without adding a reference that would
    // have to be released.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ABOUTBOXPROC), &module);
    return static_cast<int>(
        DialogBoxIndirectParamA(module, box.Data(), hwndOwner, (DLGPROC)(void (*)(void))ABOUTBOXPROC,
                                reinterpret_cast<LPARAM>(&setup)));
}
