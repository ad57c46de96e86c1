// The platform interface that the program is written against: the 16-bit windowing
// system's types, constants and operations, as our own layer provides them.
// Handles are 16-bit indices into the layer's tables; 0 is "none".
#pragma once

#include <cstddef>
#include <cstdint>

#include "resource_tables.h"

// ---------------------------------------------------------------- basic types

typedef int16_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
// The fixed-width type matters: unsigned long is 64 bits on many 64-bit hosts, and colours, styles
// and packed word pairs rely on exactly 32.
typedef uint32_t DWORD;
typedef int32_t LONG;
// Unsigned and 16 bits, so (UINT)-1 is 65535 and 70000 stored here becomes 4464. In an expression
// it promotes to int, so comparing one with a plain -1 is never true; cast the -1 to UINT first,
// as ReadHelpFile does with the result of _lread.
typedef uint16_t UINT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

// wParam is 16 bits. lParam holds 32-bit values in every message the program reads;
// the layer may pass a pointer through it internally, so it is pointer-sized.
typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

// The handle names below are aliases of this one integer type, so the compiler accepts an HDC
// where an HWND is wanted, and overloads cannot tell them apart. Being integers, they are tested
// against 0 and not against nullptr.
typedef uint16_t HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBITMAP;
typedef HANDLE HBRUSH;
typedef HANDLE HPEN;
typedef HANDLE HFONT;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HMENU;
typedef HANDLE HLOCAL;
typedef HANDLE HGLOBAL;
typedef uint16_t ATOM;
// Unlike the handles above this is a signed int whose failure value is HFILE_ERROR (-1). Test for
// that value and not for 0.
typedef int HFILE;
typedef DWORD COLORREF;

#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export
#define EXPORT

// BOOL holds 16 bits, so a wider nonzero value can turn into FALSE when converted: 0x10000 becomes
// 0. Compare with 0 before returning such a value, as Show does with the result of ShowHelpTopic.
#define TRUE 1
#define FALSE 0
#define NULL_HANDLE 0

// The cast to DWORD first drops the upper half of a pointer-sized lParam. The result is unsigned:
// a packed coordinate of -5 comes out as 65531 and needs a cast to int16_t to be negative again.
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
// The shift is done on an unsigned DWORD, so no sign bits are pulled in: 0x00020005 gives 2.
// Applied to a WPARAM it always gives 0, because that type has only 16 bits, which is why the
// 16-bit branches of the message crackers take these parts from lParam.
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
// Each half is cut to a WORD first, so a negative low half cannot spill ones into the high half:
// MAKELONG(-1, 2) is 0x0002FFFF. The high half is widened to DWORD before the shift, because a
// WORD would promote to int and 0x8000 << 16 does not fit in one.
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
// The value passes through the signed LONG, so with a 64-bit LPARAM a high word of 0x8000 or more
// fills the upper half with ones. LOWORD and HIWORD still return both words unchanged, but
// comparing the whole lParam with an unsigned 32-bit constant would fail.
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
// Red is the low byte and blue the third: RGB(255, 128, 0) is 0x000080FF. Icon pixels in
// resource_tables.h hold red and blue the other way round (0xAARRGGBB), so a colour must have
// those two swapped when it moves between the forms.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))

// A resource named by number travels in a name pointer.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
// True when nothing is set above the low 16 bits, as for MAKEINTRESOURCE(32512), which is 0x7F00.
// A null pointer passes too and reads as number 0, so code that treats null differently must check
// for it first. Do this test before reading the name as a string.
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

// ---------------------------------------------------------------- records (16-bit layouts)

typedef struct tagRECT {
    // Sides are 16 bits, from -32768 to 32767. A sum is computed as int and only wraps when it is
    // stored: 30000 + 10000 put into right becomes -25536. By the platform's convention right and
    // bottom lie just outside the rectangle, so right - left is the width with nothing to add.
    int16_t left, top, right, bottom;
} RECT, *LPRECT;

typedef struct tagPOINT {
    int16_t x, y;
} POINT, *LPPOINT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

// Counts the terminating zero, so a face name has at most 31 characters.
#define LF_FACESIZE 32
typedef struct tagLOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT;
// Five 16-bit fields, eight bytes and the 32-byte name make 10 + 8 + 32 = 50 with no padding. A
// field added, removed or widened stops the build here.
static_assert(sizeof(LOGFONT) == 50, "LOGFONT keeps its 16-bit layout");

typedef struct tagTEXTMETRIC {
    // The cell height, which is tmAscent plus tmDescent. Lines of text are normally set tmHeight +
    // tmExternalLeading apart, since the external leading is not part of the cell.
    int16_t tmHeight;
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
    int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int16_t tmOverhang;
    int16_t tmDigitizedAspectX;
    int16_t tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC;

typedef struct tagBITMAP {
    int16_t bmType;
    int16_t bmWidth;
    int16_t bmHeight;
    // By the platform's convention each row fills whole 16-bit words, so a one-bit image 10 pixels
    // wide takes 2 bytes a row and one 17 pixels wide takes 4. Step from row to row with this
    // value and not with the width.
    int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
} BITMAP, *LPBITMAP;

typedef struct tagPAINTSTRUCT {
    // BeginPaint fills the record and EndPaint takes the same one back, so keep it unchanged
    // between the two calls and draw with this DC.
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// Counts the terminating zero, so szPathName holds a path of at most 127 characters. With this
// length the record below takes 1 + 1 + 2 + 4 + 128 = 136 bytes, which still fits in its one-byte
// cBytes.
#define OFS_MAXPATHNAME 128
typedef struct tagOFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT;

// WM_MEASUREITEM and WM_DRAWITEM: lParam points to the record. itemID is an item's index;
// 0xFFFF (-1) is no item, as in an empty combo box's field.
typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    // The owner's answer to WM_MEASUREITEM: the window that receives the message writes the height
    // here through lParam.
    UINT itemHeight;
    DWORD itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    // Only 32 bits, so it can carry an index or a handle but not a pointer on a 64-bit host.
    DWORD itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3

#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004

// The ODS values are bits that may be set together, so test each with &. A selected item that also
// has the focus shows 0x0011.
#define ODS_SELECTED 0x0001
#define ODS_DISABLED 0x0004
#define ODS_FOCUS 0x0010

// ---------------------------------------------------------------- callbacks

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// The 16-bit answer has room for a handle, such as the brush for WM_CTLCOLOR, but one from 0x8000
// up reads as negative until it is cast back to its handle type.
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT (*HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
// The arguments are the window, the message (WM_TIMER), the timer's id and the time in
// milliseconds.
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);
// A callable instance of an exported callback; cast back to the callback's own type to call it.
typedef LRESULT (*FARPROC)();

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

typedef struct tagCREATESTRUCT {
    // The last argument of CreateWindow or CreateWindowEx. The window procedure reaches it through
    // the lParam of WM_NCCREATE and WM_CREATE, which points to this record.
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // These run in the opposite order to CreateWindow's x, y, width, height, so a brace
    // initialiser written in the call's order would swap position and size.
    int16_t cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

// ---------------------------------------------------------------- window messages

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
// With WM_KEYLAST this gives a filter range for GetMessage and PeekMessage, 0x0100 to 0x0108,
// which stops short of WM_INITDIALOG at 0x0110. It has the same value as WM_KEYDOWN, so one switch
// cannot have both as cases.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_CTLCOLOR 0x0019
// The range up to WM_MOUSELAST covers the client-area mouse messages only. The WM_NC mouse
// messages at 0x00A0 to 0x00A2 lie outside it and need a range of their own.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
// Numbers from here up belong to the window class that receives them, so the same one means
// different things: WM_USER + 0 is DM_GETDEFID to a dialog, BM_GETCHECK to a button, STM_SETICON
// to a static, EM_GETSEL to an edit and CB_GETEDITSEL to a combo box. Know the target's class
// before sending one.
#define WM_USER 0x0400

// Key-state bits in wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE
#define SIZE_RESTORED 0

// ---------------------------------------------------------------- system commands

#define SC_SIZE 0xF000
// By the platform's convention the low four bits of WM_SYSCOMMAND's wParam may carry extra detail,
// so mask with 0xFFF0 before comparing: 0xF012 & 0xFFF0 is SC_MOVE. Each SC value ends in a zero
// digit, so the mask loses nothing.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150

// ---------------------------------------------------------------- virtual keys

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
#define VK_NUMPAD0 0x60
// The ten keypad digits are consecutive, so the digit is the key minus VK_NUMPAD0: 0x65 - 0x60 is
// 5.
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// F1 to F12 are consecutive, so a function key's number is the key - VK_F1 + 1: 0x74 gives 5.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// Punctuation keys of a US keyboard.
#define VK_OEM_1 0xBA
// These codes name keys and not characters: the same code arrives with Shift up or down. Read
// typed text from WM_CHAR instead.
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// ---------------------------------------------------------------- window styles

#define WS_OVERLAPPED 0x00000000L
// This is the top bit, so a style kept in a LONG, as in CREATESTRUCT, is negative for a popup.
// Test the bit with & and never by comparing the style with 0.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Both bits of WS_BORDER and WS_DLGFRAME together: 0x00800000 | 0x00400000. A window with only a
// border therefore gives a nonzero style & WS_CAPTION; to find a title bar, compare the masked
// value with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. On a control in a
// dialog the bits steer the keyboard, and on a framed window they stand for the two boxes, so look
// at the kind of window before reading them.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L

// The cast makes this -32768, and it stays -32768 when passed to CreateWindow's int parameters. A
// plain 0x8000 would arrive as 32768 and not match it.
#define CW_USEDEFAULT ((int16_t)0x8000)

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_SAVEBITS 0x0800

// GetWindowLong / GetWindowWord
#define GWL_WNDPROC (-4)
// Negative indices name the fields that windows have built in. From 0 up an index is a byte offset
// into the extra bytes asked for by cbWndExtra, so window data of your own starts at 0.
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GCW_STYLE (-26)
// A dialog procedure's BOOL only says whether it handled the message. For a message whose sender
// needs a value, it stores that value at this index and then returns TRUE.
#define DWL_MSGRESULT 0

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SetWindowPos
#define HWND_TOP ((HWND)0)
// The SWP_NO bits switch parts of the call off, so flags of 0 move, resize, reorder and activate
// at once. To do no more than show a window without activating it, pass SWP_NOSIZE | SWP_NOMOVE |
// SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW, which is 0x0057.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// GetSystemMetrics
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXHSCROLL 21
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_PENWINDOWS 41

// ---------------------------------------------------------------- hooks

#define WH_MSGFILTER (-1)
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6
#define HC_ACTION 0

// ---------------------------------------------------------------- dialogs and controls

#define IDOK 1
// The standard answers run from 1 to 7, so a result of 0 or -1 from a dialog box cannot be
// mistaken for one of these buttons.
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
// With this bit the template names its own font, in fontFace and fontPointSize. Dialog units
// follow the font, so another face or size also changes how large the dialog and its items come
// out in pixels.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// The answer to DM_GETDEFID carries this in the high word and the id in the low one, 0x534B0001
// for IDOK. Check the high word first, because without it the low word means nothing.
#define DC_HASDEFID 0x534B

// WM_CTLCOLOR: wParam the control's DC, lParam MAKELPARAM(control, type); the answer is a brush.
#define CTLCOLOR_MSGBOX 0
// The type is the high word of lParam and the control the low one: a static whose handle is 0x0012
// sends 0x00060012.
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS, so the answer to WM_GETDLGCODE cannot tell the two apart.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Buttons
#define BS_PUSHBUTTON 0x00L
// The BS kinds are numbers in the low four bits and not flags: BS_AUTOCHECKBOX (3) contains the
// bits of both BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2). Compare style & 0x0F with the wanted
// kind. BS_LEFTTEXT lies outside those bits and can be added to a kind.
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L

#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)

// In the 16-bit WM_COMMAND the code is HIWORD(lParam) and the control LOWORD(lParam). A menu
// command also has 0 as its code, so it is the control handle, 0 for a menu, that tells the two
// apart.
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

#define BST_UNCHECKED 0
#define BST_CHECKED 1

// Statics
#define SS_LEFT 0x00L
// The SS kinds, up to 0x0C, are numbers as well: SS_ICON (3) is not SS_CENTER plus SS_RIGHT. Mask
// the low bits and compare. SS_NOPREFIX is a separate flag that keeps '&' in the text as it
// stands.
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L

#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// Edits
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L

#define EM_GETSEL (WM_USER + 0)
// In the 16-bit form the range travels in lParam as MAKELPARAM(start, end), and wParam is not part
// of it. MAKELPARAM(0, -1) selects the whole text.
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EM_GETPASSWORDCHAR (WM_USER + 33)

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
// Sent after the edit has redrawn itself, while EN_UPDATE comes before the drawing although its
// number is higher. A handler that sets the same edit's text causes the notification again, so it
// needs a guard against re-entry.
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// Scroll bars
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
// The left and right names repeat the values of the up and down names, so one switch can use only
// one name of each pair.
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
// Only this code and SB_THUMBTRACK bring a thumb position with them, the one GET_WM_HSCROLL_POS
// reads. For the other codes take the current position from GetScrollPos and work out the new one.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// List boxes
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
// An owner-drawn list without this bit keeps no text, only the 32-bit value given for each item,
// and hands that value back in itemData. With the bit it keeps the strings, and LB_GETTEXT returns
// them.
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_DISABLENOSCROLL 0x1000L
// Works out to 0x00A00003. Since it includes LBS_SORT, an added string can land anywhere in the
// list, so use the index that LB_ADDSTRING returns and not the count of items.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SETITEMHEIGHT (WM_USER + 33)
#define LB_GETITEMHEIGHT (WM_USER + 34)
// Keep the answer of an LB_ message in a signed type until it has been compared with this. Stored
// in a UINT it becomes 65535, which does not equal -1. LB_GETCURSEL also gives this value when
// nothing is selected.
#define LB_ERR (-1)

// Negative, while the code taken from WM_COMMAND is an unsigned word: this one arrives as 0xFFFE,
// or 65534. Cast that word to int16_t before comparing.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Combo boxes
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// Equals CBS_SIMPLE | CBS_DROPDOWN as bits but is a third kind of its own. Compare style & 0x0003
// with the wanted kind, since testing single bits would take this one for both of the others.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L

#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
// Combo and list box messages are numbered apart: sent to a list box, this number is
// LB_DELETESTRING. Code that serves both kinds of control needs to choose the message by class.
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_SETITEMHEIGHT (WM_USER + 19)
#define CB_GETITEMHEIGHT (WM_USER + 20)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_ERR (-1)

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
// The focus codes do not match those of list boxes: 4 is CBN_KILLFOCUS here but LBN_SETFOCUS
// there, so the two kinds of control need separate handling in WM_COMMAND.
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

// ---------------------------------------------------------------- menus

#define MF_BYCOMMAND 0x0000
// Makes the number a place in the menu counted from 0. Without this bit it is a command id, since
// MF_BYCOMMAND is 0.
#define MF_BYPOSITION 0x0400
#define MF_ENABLED 0x0000
// MF_ENABLED is 0 and has no bit to test. An item is enabled when neither this bit nor MF_DISABLED
// is set.
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_SEPARATOR 0x0800

// ---------------------------------------------------------------- message boxes

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
// A message box style is made of four-bit fields: buttons, icon, default button and modality, from
// the lowest up. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124, and masking it with this
// gives 4 again. The values inside a field are numbers, so mask and compare.
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
// The mask is needed because MB_ICONEXCLAMATION (0x30) contains the bits of both MB_ICONHAND
// (0x10) and MB_ICONQUESTION (0x20).
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000

// ---------------------------------------------------------------- icons and cursors

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// Icons and cursors are numbered separately: 32512 is this arrow to LoadCursor and IDI_APPLICATION
// to LoadIcon.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)

// ---------------------------------------------------------------- help

#define HELP_CONTEXT 0x0001
// WinHelp answers TRUE to this even for a null or empty file name, in which case no window is
// closed.
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
// WinHelp has no case for this command, so it returns FALSE without looking at the file name.
#define HELP_HELPONHELP 0x0004

// ---------------------------------------------------------------- GDI constants

#define BLACK_BRUSH 4
// These are indices for GetStockObject and not handles. Pass the handle that it returns to
// SelectObject or FillRect.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17   // the controls' font: MS Sans Serif at 8 points

#define MM_TEXT 1
#define TRANSPARENT 1
#define OPAQUE 2

#define SRCCOPY 0x00CC0020L
// Together with SRCAND this draws a shaped image. SRCAND with the mask first clears the pixels
// where the mask is 0 and keeps those where it is all ones; SRCPAINT then adds the image, which
// must be black wherever the mask kept the background.
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define PATCOPY 0x00F00021L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L
#define DSTINVERT 0x00550009L

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

// Brush styles for LOGBRUSH, which share the BS_ prefix and some values with the button styles:
// this equals BS_PUSHBUTTON, and BS_NULL equals BS_DEFPUSHBUTTON.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

// IntersectClipRect's answer (0 is an error).
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

typedef struct tagLOGPEN {
    UINT lopnStyle;
    // Only x counts as the width; y is not used.
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7

// LOGFONT values
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0x00
#define FIXED_PITCH 0x01
#define VARIABLE_PITCH 0x02
#define FF_DONTCARE 0x00
// The family fills the high four bits as a number and the pitch the low two, so FIXED_PITCH |
// FF_MODERN is 0x31. Mask with 0xF0 before comparing, because FF_MODERN contains the bits of both
// FF_ROMAN and FF_SWISS.
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
// tmPitchAndFamily: TMPF_FIXED_PITCH is set for variable-pitch fonts.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08
// EnumFontFamilies: the kind of font a face is.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// DrawText
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
// This and DT_BOTTOM work only together with DT_SINGLELINE.
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
// Measures without drawing: the rectangle passed in is changed to fit the text. With DT_WORDBREAK
// the width given is kept as the limit and the height grows, so set the width first.
#define DT_CALCRECT 0x0400
// Needed for text that may hold '&' as a plain character, such as a file name. Without it the '&'
// is dropped and the next character is underlined.
#define DT_NOPREFIX 0x0800

// ---------------------------------------------------------------- KERNEL: files

// The one character that separates a path's directories and its file name here.
#define PATH_SEPARATOR '/'

#define HFILE_ERROR (-1)
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
// Opens the file to see that it is there and closes it again, so the result is only to be compared
// with HFILE_ERROR and not read from or closed. Quit uses it this way to get the path.
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// On success the path that was found is left in szPathName, and FoundPath builds the help window's
// name from it. On failure Quit passes an empty path instead of reading the record.
HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff, UINT uStyle);
// Returns the count read, fewer at the end of the file, or (UINT)-1 on an error.
UINT _lread(HFILE hFile, void* lpBuffer, UINT uBytes);
// The count is 16 bits, so a request for 70000 bytes arrives as 4464. Write larger data in pieces,
// and compare the result with the count asked for, since a short count means that not all of it
// was written.
UINT _lwrite(HFILE hFile, const void* lpBuffer, UINT uBytes);
// Origin 0 (start), 1 (current) or 2 (end); returns the new position or -1 (HFILE_ERROR).
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
// ReadHelpFile calls this on both ways out of its loop. A new early return between opening and
// closing needs the call as well.
HFILE _lclose(HFILE hFile);

// ---------------------------------------------------------------- KERNEL: memory

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// The size is a UINT, so one block cannot exceed 65535 bytes; GlobalAlloc takes a DWORD. The
// result is a handle, 0 on failure, and LocalLock turns it into a pointer. FailNextLocalAllocs
// lets a test reach the failure path.
HLOCAL LocalAlloc(UINT uFlags, UINT uBytes);
void* LocalLock(HLOCAL hMem);
BOOL LocalUnlock(HLOCAL hMem);
HLOCAL LocalFree(HLOCAL hMem);   // 0 on success
HGLOBAL GlobalAlloc(UINT uFlags, DWORD dwBytes);
void* GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
HGLOBAL GlobalFree(HGLOBAL hMem);   // 0 on success

// ---------------------------------------------------------------- KERNEL: strings

int lstrlen(LPCSTR lpString);
// No length is passed, so the destination must already have room for lstrlen(lpSrc) + 1 bytes. For
// lstrcat it must hold both strings and one terminating zero.
LPSTR lstrcpy(LPSTR lpDest, LPCSTR lpSrc);
LPSTR lstrcat(LPSTR lpDest, LPCSTR lpSrc);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR AnsiUpper(LPSTR lpString);
LPSTR AnsiLower(LPSTR lpString);
// Formats the subset the program uses: %d %u %ld %lu %x %lx %s %c %%, with width, '-' and '0'.
int wsprintf(LPSTR lpOut, LPCSTR lpFormat, ...);

// ---------------------------------------------------------------- KERNEL: profiles

int GetPrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPSTR lpReturned, int nSize,
                            LPCSTR lpFileName);
// The answer is unsigned although the default is an int: a default of -1 comes back as 65535. Cast
// to int16_t where negative values matter.
UINT GetPrivateProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault, LPCSTR lpFileName);
BOOL WritePrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpString, LPCSTR lpFileName);

// ---------------------------------------------------------------- KERNEL: module, resources, time

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
int GetModuleFileName(HINSTANCE hInstance, LPSTR lpFilename, int nSize);
FARPROC GetProcAddress(HINSTANCE hModule, LPCSTR lpProcName);
// Pair each instance with a FreeProcInstance, and only once nothing can call it any more, such as
// after the dialog or hook that uses it has ended. LiveProcInstances counts those still held.
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);
// Counts milliseconds and wraps to 0 after about 49.7 days. Subtract as DWORD and the wrap cancels
// out: 0x00000010 - 0xFFFFFFF0 is 0x20, or 32 ms. Comparing two times with < goes wrong across the
// wrap.
DWORD GetTickCount(void);

// ---------------------------------------------------------------- USER: classes and windows

ATOM RegisterClass(const WNDCLASS* lpWndClass);
BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance);
// For a child window hMenu carries the control's id, the one that GetDlgItem and WM_COMMAND use
// later.
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth, int nHeight,
                  HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, void* lpParam);
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, void* lpParam);
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);
WORD GetWindowWord(HWND hWnd, int nIndex);
WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord);
HWND GetParent(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT uCmd);
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
void GetWindowRect(HWND hWnd, RECT* lpRect);
void GetClientRect(HWND hWnd, RECT* lpRect);
void ClientToScreen(HWND hWnd, POINT* lpPoint);
void ScreenToClient(HWND hWnd, POINT* lpPoint);
HWND WindowFromPoint(POINT pt);
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL BringWindowToTop(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
void SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
int GetSystemMetrics(int nIndex);
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);
HWND GetDesktopWindow(void);
int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount);
// The class style for GCW_STYLE; 0 for any other index.
WORD GetClassWord(HWND hWnd, int nIndex);

// ---------------------------------------------------------------- USER: messages and the queue

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window procedure and returns its answer, while PostMessage only queues the message. Do
// not post a pointer to a local variable, which may be gone by the time the message is read.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Answers FALSE for WM_QUIT, which ends the usual message loop. A minimum and maximum of 0 mean no
// filter.
BOOL GetMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
BOOL PeekMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
void PostQuitMessage(int nExitCode);
UINT RegisterWindowMessage(LPCSTR lpString);
BOOL WaitMessage(void);
DWORD GetMessageTime(void);
// Holds the screen x in the low word and y in the high one. Cast each word to int16_t, or a point
// 5 pixels left of the screen's edge reads as 65531.
DWORD GetMessagePos(void);
BOOL CallMsgFilter(MSG* lpMsg, int nCode);

// uElapse is in milliseconds and 16 bits wide, so the longest interval is about 65.5 seconds. A
// longer one needs the ticks counted.
UINT SetTimer(HWND hWnd, UINT nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT uIDEvent);

// ---------------------------------------------------------------- USER: input, focus, activation, pointer

HWND SetFocus(HWND hWnd);
HWND GetFocus(void);
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow(void);
HWND SetCapture(HWND hWnd);
void ReleaseCapture(void);
HWND GetCapture(void);
// The top bit means the key is down, so in this signed type a key held down gives a negative
// value: test GetKeyState(VK_SHIFT) < 0. The lowest bit is the toggle, as for VK_CAPITAL, and
// comparing with 1 would mix the two up.
int16_t GetKeyState(int nVirtKey);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
void GetCursorPos(POINT* lpPoint);
void SetCursorPos(int x, int y);
int ShowCursor(BOOL bShow);
void MessageBeep(UINT uType);

// ---------------------------------------------------------------- USER: hooks

HOOKPROC SetWindowsHook(int idHook, HOOKPROC lpfn);
BOOL UnhookWindowsHook(int idHook, HOOKPROC lpfn);
// Takes the address of the variable that holds the hook returned by SetWindowsHook, and not its
// value, because removing a hook further along the chain may have to rewrite that variable. Keep
// it in storage that lives as long as the hook.
LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* lplpfnNextHook);

// ---------------------------------------------------------------- USER: dialogs

// A template in memory has the form the resource compiler gives a DIALOG statement.
typedef resources::DialogResource DLGTEMPLATE;
typedef resources::DialogItemResource DLGITEMTEMPLATE;

int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc);
// dwInitParam reaches the dialog procedure as the lParam of WM_INITDIALOG, so a dialog can be
// given its data without a global variable.
int DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                   LPARAM dwInitParam);
int DialogBoxIndirect(HINSTANCE hInstance, const DLGTEMPLATE* lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc);
int DialogBoxIndirectParam(HINSTANCE hInstance, const DLGTEMPLATE* lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                           LPARAM dwInitParam);
// A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the base
// height: with a base of 8 by 16, 40 units across are 40 * 8 / 4 = 80 pixels. For a dialog with a
// font of its own use MapDialogRect instead.
DWORD GetDialogBaseUnits();   // the system font's: width in the low word, height in the high
void EndDialog(HWND hDlg, int nResult);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount);
void SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
// A result of 0 may be a typed 0 or text that is no number, and only lpTranslated tells which. A
// signed -5 comes back as 65531 and needs a cast to int16_t.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT msg, WPARAM wParam, LPARAM lParam);
void CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// When this answers TRUE the message has been dealt with, so do not pass it to TranslateMessage or
// DispatchMessage as well.
BOOL IsDialogMessage(HWND hDlg, MSG* lpMsg);
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
void MapDialogRect(HWND hDlg, RECT* lpRect);

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
void SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
void GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);

int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// ---------------------------------------------------------------- USER: menus

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);

// ---------------------------------------------------------------- USER: icons and help

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);
BOOL DestroyIcon(HICON hIcon);
// dwData is read only for HELP_CONTEXT, as the context number, and hWndMain is not used. FALSE
// covers an unknown command as well as a help file that is missing, unreadable or too large, or
// that does not parse.
BOOL WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, DWORD dwData);

// ---------------------------------------------------------------- USER: painting

HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
// Pairs with GetDC and GetWindowDC. A DC from BeginPaint goes back through EndPaint, and one from
// CreateCompatibleDC through DeleteDC.
int ReleaseDC(HWND hWnd, HDC hDC);
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
void ValidateRect(HWND hWnd, const RECT* lpRect);
void UpdateWindow(HWND hWnd);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
void InvertRect(HDC hDC, const RECT* lprc);
void DrawFocusRect(HDC hDC, const RECT* lprc);
int DrawText(HDC hDC, LPCSTR lpString, int nCount, RECT* lpRect, UINT uFormat);
DWORD GetSysColor(int nIndex);
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_MENU 4
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_ACTIVECAPTION 2
#define COLOR_CAPTIONTEXT 9
#define COLOR_INACTIVECAPTION 3
#define COLOR_INACTIVECAPTIONTEXT 19

void SetRect(RECT* lprc, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* lprc);
void OffsetRect(RECT* lprc, int dx, int dy);
void InflateRect(RECT* lprc, int dx, int dy);
BOOL IntersectRect(RECT* lprcDst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* lprcDst, const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* lprc, POINT pt);
BOOL IsRectEmpty(const RECT* lprc);
BOOL EqualRect(const RECT* a, const RECT* b);

// ---------------------------------------------------------------- GDI

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// Returns the object that was selected before. Keep it and select it back before deleting your own
// object or the DC, since an object must not be deleted while a DC still has it selected.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
BOOL DeleteObject(HGDIOBJ h);
HGDIOBJ GetStockObject(int i);
int GetObject(HGDIOBJ h, int c, void* pv);
HFONT CreateFontIndirect(const LOGFONT* lplf);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm);
int GetTextFace(HDC hdc, int c, LPSTR lpName);
// Each family once (lpszFamily 0 or empty) or each face of the named family, until the
// callback answers 0; returns its last answer.
typedef int (*FONTENUMPROC)(const LOGFONT* lplf, const TEXTMETRIC* lptm, int nFontType, LPARAM lParam);
int EnumFontFamilies(HDC hdc, LPCSTR lpszFamily, FONTENUMPROC lpEnumFontFamProc, LPARAM lParam);
// Each part is at most 65535, so take the width with LOWORD; the raw value is no width, as
// 0x0010002A means 42 wide and 16 high.
DWORD GetTextExtent(HDC hdc, LPCSTR lpString, int c);   // width in the low word, height in the high
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
// Pass the window's or screen's DC. A new memory DC holds a one-bit bitmap, so a bitmap made
// compatible with it is monochrome.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c);
DWORD MoveTo(HDC hdc, int x, int y);
// Draws up to but not including the end point, which then becomes the current position. A line
// meant to include its last pixel has to go one further.
BOOL LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);
// Can only make the clipping area smaller. To widen it again, call SaveDC before and RestoreDC
// after.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
DWORD SetWindowOrg(HDC hdc, int x, int y);

// ---------------------------------------------------------------- the program's entry point

// Called by the platform's start-up with the command tail after the program's name.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// The parts of messages that differ between the 16-bit and 32-bit forms.
#include "message_crackers.h"
