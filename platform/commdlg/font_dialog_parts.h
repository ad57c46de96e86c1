// The pieces of the font dialog beyond the standard controls: the sample that shows the
// chosen font, and the platform's sixteen colours with their swatches.
#pragma once

#include <windows.h>

#include <cstddef>

namespace platform::commdlg {

struct NamedColour {
    const char* name;
    COLORREF colour;
};

extern const NamedColour kColours[16];

// The index of the colour nearest to colour (by the distance of red, green and blue).
size_t NearestColour(COLORREF colour);

// A combo box of kColours, in that order, shows a swatch before each name, in its field
// and in its dropped list. dialog is the window that holds the dropped list.
void ShowColourSwatches(HWND dialog, HWND combo);

// The sample window class: "AaBbYyZz" centred, in a font and colour the dialog sets.
inline constexpr char kFontSampleClass[] = "FontSample";
void RegisterFontSampleClass();
void SetSampleLook(HWND sample, const LOGFONT& font, COLORREF colour);

}  // namespace platform::commdlg
