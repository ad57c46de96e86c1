// What the rest of the layer asks of the dialog manager beyond the program's interface:
// modal dialogs from templates that no module holds (message boxes, the common dialogs).
#pragma once

#include <windows.h>

#include "platform/include/resource_tables.h"

namespace platform {

// The class of every dialog window; its window procedure is DefDlgProc.
inline constexpr char kDialogClassName[] = "#32770";

// Builds the dialog from the template, runs it modally and returns what EndDialog gave,
// or -1 when the dialog could not be made. DialogBoxParam is this after finding the
// template. instance is the module the controls are created for (0 for the system's).
int RunModalDialog(HINSTANCE instance, const resources::DialogResource& dialogTemplate, HWND owner, DLGPROC proc,
                   LPARAM initParam);

}  // namespace platform
