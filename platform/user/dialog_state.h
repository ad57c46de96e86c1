// The dialog manager's own record of each dialog window, shared by its files: creation
// and the default procedure (dialog.cpp), keyboard navigation (dialog_navigation.cpp)
// and the item helpers (dialog_items.cpp).
#pragma once

#include <windows.h>

#include <memory>

namespace platform {

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = 0;            // the controls' font; 0 for the system font
    bool ownsFont = false;     // made from the template, deleted with the dialog
    int baseX = 8, baseY = 16; // the font's average letter width and height: 4 and 8 dialog units

    bool hasDefId = false;     // DM_SETDEFID's id, or the template's first default push button
    WORD defId = 0;
    HWND focusSave = 0;        // the control that had the focus when the dialog lost activation
    HWND syncedFocus = 0;      // the focus the default button's look was last matched to

    bool ended = false;        // EndDialog was called; the modal loop ends
    int result = 0;
    HWND owner = 0;
    bool ownerDisabled = false;   // we disabled the owner and enable it again at the end
};

// Dialog units to pixels, rounded: x with the base width per 4 units, y with the base
// height per 8.
int DialogUnitsX(int units, const DialogState& state);
int DialogUnitsY(int units, const DialogState& state);

// nullptr for a window that is not one of the dialog manager's dialogs.
std::shared_ptr<DialogState> FindDialogState(HWND hDlg);

// The direct child of hDlg that holds hwnd (hwnd itself or one of its parents); 0 if none.
HWND DialogChildOf(HWND hDlg, HWND hwnd);

// Visible and enabled by its own style, whether or not the dialog is shown yet.
bool CanTakeFocus(HWND control);

// Focus moved by the dialog manager (Tab, arrows, mnemonics, WM_NEXTDLGCTL): an edit
// box that takes it has all its text selected, and the default button follows it.
void MoveDialogFocus(HWND hDlg, HWND control);

// Gives the default-button look to the push button that has the focus, else to the
// dialog's default id, and the plain look to every other push button.
void UpdateDefaultButtonLook(HWND hDlg);

// The id Enter acts on: the focused push button's, else the default id, else IDOK.
WORD DefaultCommandId(HWND hDlg);

// WM_COMMAND with a control's id as a click on it would send: lParam its handle and BN_CLICKED.
void SendCommand(HWND hDlg, WORD id);

}  // namespace platform
