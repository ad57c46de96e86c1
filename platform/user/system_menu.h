// The system menu of a window: its items as the popup shows them and as the keys that
// stand for them consult them. The default menu follows the window's style; GetSystemMenu
// gives a window its own copy, which EnableMenuItem changes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/user/window.h"

namespace platform {

struct SystemMenuItem {
    UINT command = 0;     // SC_*; 0 for a separator
    std::string text;     // with its '&' mnemonic and, after a tab, the key that stands for it
    UINT state = 0;       // MF_GRAYED, MF_DISABLED
    bool separator = false;
};

// Empty for a window without WS_SYSMENU.
std::vector<SystemMenuItem> SystemMenuItems(HWND hwnd);

// True when the command is not greyed or disabled in the window's system menu; a window
// without a system menu stands in the way of no command.
bool SystemCommandEnabled(HWND hwnd, UINT command);

void FreeSystemMenu(Window& w);

}  // namespace platform
