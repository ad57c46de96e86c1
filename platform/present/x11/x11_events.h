// X events as the platform's raw events. A pure translation: it reads the event and a
// description of our windows, and asks the display nothing (key symbols come through the
// two lookups), so that it can be fed any event without a display.
#pragma once

#include <X11/Xlib.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/present/presentation.h"

namespace platform::x11 {

struct Atoms {
    Atom protocols = 0, deleteWindow = 0, command = 0;
};

// What one of our X windows is to the window system.
struct WindowRole {
    uint16_t topLevel = 0;             // the window system's window
    bool cover = false;                // a saver's black window over another monitor
    bool reparented = false;           // a window manager's frame holds it
    unsigned long configureSerial = 0; // our last move or size request for it
};

struct XEventContext {
    const std::unordered_map<::Window, WindowRole>* windows = nullptr;
    Atoms atoms;
    ScreenRect primary;                      // the program's screen, in root coordinates
    std::span<const ScreenRect> saverMonitors;   // while a saver shows: every monitor it covers
    std::function<unsigned long(unsigned keycode, unsigned state)> typedKeysym;
    // The key's symbol in the layout the state names, without the modifiers.
    std::function<unsigned long(unsigned keycode, unsigned state)> unshiftedKeysym;
};

// Keys held down, by key code, which tells an auto-repeated press from a first one.
using KeysDown = std::bitset<256>;

// What the presentation must do about an event beyond the raw events.
enum class XAction {
    Nothing,
    Locate,            // the window may have moved inside a frame: ask the server where it is
    Mapped,
    DestroyedOutside,  // someone else destroyed a window of ours
    Obscured,          // something covers a saver window
    KeymapChanged,
};

struct XTranslation {
    std::vector<RawEvent> events;
    XAction action = XAction::Nothing;
    ::Window window = 0;   // the window the action is about
};

// The meaning of a client message to one of our windows; anything else is ignored.
struct ClientMessageMeaning {
    enum class Kind { Ignore, Close, Command } kind = Kind::Ignore;
    uint16_t wParam = 0;
    int32_t lParam = 0;
};
ClientMessageMeaning ReadClientMessage(const XClientMessageEvent& message, const Atoms& atoms);

// A point in root coordinates in the program's screen coordinates: the primary monitor's
// corner is (0,0); while a saver shows, each monitor counts from its own corner, so that
// motion anywhere is seen as motion.
void ToScreen(const XEventContext& context, int rootX, int rootY, int& x, int& y);

XTranslation TranslateXEvent(const XEvent& event, const XEventContext& context, KeysDown& keysDown);

}  // namespace platform::x11
