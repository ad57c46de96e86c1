// The platform's common dialogs: the font chooser and the open-file dialog.
#pragma once

#include "windows.h"

// Takes the same parameters as DLGPROC but answers an unsigned UINT instead of a signed BOOL, so
// passing one where the other is wanted needs a cast.
typedef UINT (*COMMDLGHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// Field order of the 16-bit records; pointers are native, so lStructSize is taken as given.
typedef struct tagCHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    int16_t iPointSize;   // tenths of a point, set by ChooseFont
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    COMMDLGHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    UINT nFontType;
    int16_t nSizeMin;
    int16_t nSizeMax;
} CHOOSEFONT, *LPCHOOSEFONT;

#define CF_SCREENFONTS 0x00000001L
#define CF_PRINTERFONTS 0x00000002L
// The two bits together, 0x1 | 0x2 = 0x3; to learn whether both were asked for, compare the masked
// flags with CF_BOTH, since a plain nonzero test passes with one of them set.
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004L
#define CF_ENABLEHOOK 0x00000008L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_USESTYLE 0x00000080L
#define CF_EFFECTS 0x00000100L
#define CF_APPLY 0x00000200L
#define CF_LIMITSIZE 0x00002000L
#define CF_FORCEFONTEXIST 0x00010000L

#define SIMULATED_FONTTYPE 0x8000
#define PRINTER_FONTTYPE 0x4000
#define SCREEN_FONTTYPE 0x2000
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400

typedef struct tagOFN {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of description and pattern, each string ending in NUL and the whole list in one more
    // NUL. Without the extra NUL a reader runs past the end.
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // Zero-based offsets into lpstrFile: for "/a/b.txt" the name starts at 3 and the extension,
    // after its dot, at 5.
    UINT nFileOffset;
    UINT nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    COMMDLGHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAME, *LPOPENFILENAME;

#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_ENABLEHOOK 0x00000020L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L

// CommDlgExtendedError's codes.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_DIALOGFAILURE 0xFFFF
#define CFERR_NOFONTS 0x2001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

BOOL ChooseFont(CHOOSEFONT* lpcf);
BOOL GetOpenFileName(OPENFILENAME* lpofn);
// Both dialogs answer FALSE for a cancel as well as for a failure; 0 here means that the user
// cancelled, and another value is one of the codes above.
DWORD CommDlgExtendedError(void);
