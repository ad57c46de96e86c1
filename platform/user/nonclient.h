// The non-client part of top-level windows: frame, caption, system-menu box and the
// system menu itself. The window system calls these from DefWindowProc; the metrics
// also give the client rectangle.
#pragma once

#include <windows.h>

namespace platform {

struct FrameMetrics {
    int left = 0, top = 0, right = 0, bottom = 0;   // thickness of frame plus caption on each side
    int captionHeight = 0;                          // 0 without WS_CAPTION
};

FrameMetrics FrameMetricsFor(DWORD style, DWORD exStyle);

// DefWindowProc's WM_NCPAINT: frame, caption (active or inactive colours) and system-menu box.
void PaintNonClient(HWND hwnd, bool active);

// WM_NCHITTEST-like answer in screen coordinates.
enum class NonClientPart { Client, Caption, SystemMenuBox, Frame, Nowhere };
NonClientPart HitTestNonClient(HWND hwnd, int screenX, int screenY);

// Runs the system menu of the window modally (from a click on its box or Alt+Space);
// a chosen enabled item becomes WM_SYSCOMMAND to the window.
void TrackSystemMenu(HWND hwnd);

// Moves the window with the pointer while the caption is held (a modal loop).
void TrackCaptionMove(HWND hwnd, int screenX, int screenY);

}  // namespace platform
