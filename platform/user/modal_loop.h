// The nested message loop of modal boxes (dialogs, message boxes, menus, moving). It keeps
// delivering messages to every window, so other windows' timers and painting go on while
// a box is up.
#pragma once

#include <windows.h>

#include <functional>

namespace platform {

// Runs until ended() is true or the dialog window (if not 0) no longer exists. Each message is first
// offered to the message-filter hooks (CallMsgFilter with filterCode), then to preprocess
// (true: handled, e.g. by IsDialogMessage), and otherwise translated and dispatched.
// Returns false when a WM_QUIT ended the loop; it is posted again for the loop outside.
bool RunModalLoop(HWND dialog, const std::function<bool()>& ended, int filterCode,
                  const std::function<bool(MSG&)>& preprocess);

}  // namespace platform
