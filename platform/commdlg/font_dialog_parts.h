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

// The colour box, an owner-draw combo box with strings: kColours in that order, each with
// its colour as item data. The dialog answers the box's WM_MEASUREITEM and WM_DRAWITEM
// with these; they return FALSE for any other control's.
void FillColourBox(HWND combo);
BOOL MeasureColourItem(HWND dialog, MEASUREITEMSTRUCT& item);
BOOL DrawColourItem(const DRAWITEMSTRUCT& item);

// The sample window class: "AaBbYyZz" centred, in a font and colour the dialog sets.
inline constexpr char kFontSampleClass[] = "FontSample";
void RegisterFontSampleClass();
void SetSampleLook(HWND sample, const LOGFONT& font, COLORREF colour);

}  // namespace platform::commdlg
