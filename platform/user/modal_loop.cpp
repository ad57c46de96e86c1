/*
 * Pumps messages for a modal box until the caller's test says it has ended, its window is gone or
 * the program is quitting.
 */
#include "platform/user/modal_loop.h"

namespace platform {

bool RunModalLoop(HWND dialog, const std::function<bool()>& ended, int filterCode,
                  const std::function<bool(MSG&)>& preprocess)
{
    MSG msg{};
    // Tested before each wait, since the message just handled may have ended the box.
    while (!ended() && (!dialog || IsWindow(dialog))) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (CallMsgFilter(&msg, filterCode)) continue;
        if (preprocess && preprocess(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

}  // namespace platform
