// What the common dialogs share: their control ids (the platform's own numbers, which
// hooks and templates of other programs name) and the record behind CommDlgExtendedError.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

namespace platform::commdlg {

enum : int16_t {
    kCheckStrikeout = 0x410,
    kCheckUnderline = 0x411,
    kEffectsGroup = 0x430,
    kSampleGroup = 0x431,
    kLabel1 = 0x440,
    kLabel2 = 0x441,
    kLabel3 = 0x442,
    kLabel4 = 0x443,
    kLabel5 = 0x444,
    kFileList = 0x460,
    kFolderList = 0x461,
    kCombo1 = 0x470,
    kCombo2 = 0x471,
    kCombo3 = 0x472,
    kCombo4 = 0x473,
    kFileNameEdit = 0x480,
};

// The font dialog's controls.
enum : int16_t {
    kFontFamily = kCombo1,
    kFontStyle = kCombo2,
    kFontSize = kCombo3,
    kFontColour = kCombo4,
    kFontSample = kLabel5,
};

// The open-file dialog's controls.
enum : int16_t {
    kFolderPath = kLabel1,
    kFileTypes = kCombo1,
};

// The font a control draws with: the one it was given, else the system font.
inline HFONT FontOf(HWND control)
{
    const auto font = static_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

inline std::string WindowTextOf(HWND hwnd)
{
    std::string text(static_cast<size_t>(std::max(0, GetWindowTextLength(hwnd))) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowText(hwnd, text.data(), static_cast<int>(text.size())))));
    return text;
}

// Every call starts with 0; a failure of the call records its code.
void ClearExtendedError();
void SetExtendedError(DWORD code);

}  // namespace platform::commdlg
