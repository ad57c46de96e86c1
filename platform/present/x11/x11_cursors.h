// The pointer's shapes over our windows, made with the core protocol's own requests:
// Xlib's cursor calls load libXcursor (and with it libXfixes) for themed cursors at the
// first use, two libraries more than the saver needs.
#pragma once

#include <X11/Xlib.h>

#include "platform/present/presentation.h"

namespace platform::x11 {

// None for the arrow: our windows then show the desktop's own pointer. Hidden is a blank
// 1x1 cursor; the text and wait shapes come from the server's cursor font.
Cursor MakeCursor(Display* display, Presentation::PointerShape shape);

}  // namespace platform::x11
