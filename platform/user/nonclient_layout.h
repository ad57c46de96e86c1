// Where the parts of a window's frame lie, shared by painting, hit testing and the
// system menu's popup, which opens under the box.
#pragma once

#include <windows.h>

#include "platform/present/presentation.h"
#include "platform/user/nonclient.h"

namespace platform {

struct NonClientLayout {
    FrameMetrics metrics;
    int width = 0, height = 0;     // the whole window
    int originX = 0, originY = 0;  // its top-left corner on the screen
    // In window coordinates; the caption includes the black line under it.
    ScreenRect caption, systemMenuBox, client;
    bool hasSystemMenu = false;
};

NonClientLayout LayOutNonClient(HWND hwnd);

}  // namespace platform
