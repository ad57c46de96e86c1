// Other programs' top-level windows, where the display can reach them (X11). Start-up
// installs the hooks; without them FindWindow finds only our own windows.
// FindWindow hands out a stand-in HWND for a foreign window; a message sent or posted to
// it goes through send (a send to another program does not wait for an answer).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

namespace platform {

struct ForeignWindowHooks {
    // A foreign top-level window by class and title (either may be nullptr: any); 0 when none.
    std::function<uint64_t(LPCSTR className, LPCSTR title)> find;
    // Delivers a message; false when the window is gone.
    std::function<bool(uint64_t window, UINT msg, WPARAM wParam, LPARAM lParam)> send;
};

void InstallForeignWindowHooks(ForeignWindowHooks hooks);

// Used by the queue for stand-in handles.
bool SendToForeignWindow(uint64_t window, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform
