// Prints where the dialog manager puts the program's dialogs, one line each for a dialog's
// client size and for every control's place in its client area:
//   dialog ID WIDTH HEIGHT
//   control ID CONTROL LEFT TOP WIDTH HEIGHT
// The same code runs against our layer and the real platform, so that the two can be set
// side by side.
#pragma once

#include <windows.h>

#include <cstdio>

inline int ReportedDialog = 0;

inline BOOL REPORTLAYOUTPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_INITDIALOG) return FALSE;
    RECT client;
    GetClientRect(hDlg, &client);
    std::printf("dialog %d %d %d\n", ReportedDialog, (int)client.right, (int)client.bottom);
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        POINT topLeft = {r.left, r.top};
        ScreenToClient(hDlg, &topLeft);
        std::printf("control %d %d %d %d %d %d\n", ReportedDialog, GetDlgCtrlID(c), (int)topLeft.x, (int)topLeft.y,
                    (int)(r.right - r.left), (int)(r.bottom - r.top));
    }
    std::fflush(stdout);
    EndDialog(hDlg, 0);
    return FALSE;
}

inline void ReportDialogLayouts(HINSTANCE instance)
{
    for (int id = 2000; id <= 2003; id++) {
        ReportedDialog = id;
        DialogBox(instance, MAKEINTRESOURCE(id), 0, (DLGPROC)(void (*)(void))REPORTLAYOUTPROC);
    }
}
