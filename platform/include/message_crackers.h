// The parts of messages whose place differs between the platform's 16-bit and 32-bit forms,
// under one spelling for both. The 16-bit form is known by its 16-bit wParam.
//   WM_COMMAND    16-bit: wParam id, lParam MAKELONG(control, code)
//                 32-bit: wParam MAKELONG(id, code), lParam control
//   WM_HSCROLL    16-bit: wParam code, lParam MAKELONG(position, bar)
//                 32-bit: wParam MAKELONG(code, position), lParam bar
//   WM_ACTIVATE   16-bit: wParam state, lParam MAKELONG(other window, minimized)
//                 32-bit: wParam MAKELONG(state, minimized), lParam other window
#pragma once

#define MESSAGE_FORM_IS_16BIT (sizeof(WPARAM) == 2)

#define GET_WM_COMMAND_ID(wp, lp) ((WORD)LOWORD(wp))

#define GET_WM_HSCROLL_CODE(wp, lp) ((WORD)LOWORD(wp))
#define GET_WM_HSCROLL_POS(wp, lp) ((int16_t)(MESSAGE_FORM_IS_16BIT ? LOWORD(lp) : HIWORD(wp)))
#define GET_WM_HSCROLL_HWND(wp, lp) ((HWND)(MESSAGE_FORM_IS_16BIT ? (LPARAM)HIWORD(lp) : (lp)))

#define GET_WM_ACTIVATE_STATE(wp, lp) ((WORD)LOWORD(wp))
