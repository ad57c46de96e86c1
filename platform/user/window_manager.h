// How the parts of the window system call on each other: the queue, timers, painting,
// activation and input each own their state, and reach the others only through these.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/present/presentation.h"
#include "platform/user/timer_due.h"
#include "platform/user/window.h"

namespace platform {

// ---- the queue (message_queue.cpp)
void RemoveMessagesFor(HWND hwnd);
// Posts an input message with the time and pointer position it happened at; a character
// made from a key goes first, so that it comes next.
void PostInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool first = false);

// ---- timers (timers.cpp); NextTimerDue is in timer_due.h
void KillTimersOf(HWND hwnd);
// Takes the first due timer that passes the filter as a WM_TIMER message.
bool TakeDueTimer(HWND filter, bool remove, MSG& out);

// ---- painting (paint.cpp)
// rect in client coordinates, nullptr for the whole client area. Visible children that
// overlap it are invalidated too, since the parent paints over them.
void InvalidateClient(HWND hwnd, const ScreenRect* rect, bool erase);
// Invalidates the part of a parent (or of a top-level's surface) that a child covered.
void InvalidateParentArea(const Window& child);
bool FindWindowToPaint(HWND filter, HWND& out);
void PresentChangedSurfaces();
void MakeSurface(Window& topLevel);        // sized to the window rectangle
// The frame and caption are painted again before the window's next WM_PAINT.
void InvalidateNonClient(HWND hwnd);

// ---- where windows are (window_position.cpp)
// The desktop moved or sized a top-level window: the window takes that rectangle as if
// SetWindowPos had given it, without asking the presentation to move it again.
void AdoptTopLevelRect(HWND topLevel, const ScreenRect& rect);
// The screen changed size: the desktop window and every top-level window that covered
// the old screen cover the new one.
void FollowScreen(const ScreenRect& old, const ScreenRect& screen);

// ---- activation, focus, capture (activation.cpp)
// Activation and focus leave a window that is hidden or destroyed.
void WindowLeaving(HWND hwnd);
// How a click or a key made a window active; false when the old active window refused.
bool Activate(HWND topLevel, int how);
HWND LastActivePopupOf(HWND owner);
void ApplicationFocusLost();
void ApplicationFocusGained(HWND window);
void SwitchTopLevel(bool next);

// ---- input (input.cpp, keyboard.cpp, mouse.cpp)
// Converts one raw event of the presentation into messages; false when none came within
// the timeout.
bool TakeRawEvent(uint32_t timeoutMs);
// The raw event that comes next, without taking it; false when none is waiting.
bool PeekRawEvent(RawEvent& e);
void DropRawEvent();
void ProcessKeyEvent(const RawEvent& e);
void ProcessPointerEvent(const RawEvent& e);
void SetKeyDown(int virtualKey, bool down);
void SyncModifiers(const RawEvent& e);
POINT LastPointerPosition();
void ForgetWindowInInput(HWND hwnd);
void ForgetKeyboardWindow(HWND hwnd);

// ---- the pointer shape (cursor.cpp)
void ApplyCursorForWindow(HWND hwnd);

}  // namespace platform
