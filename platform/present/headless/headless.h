// The headless presentation: an in-memory screen, a virtual clock and scripted input.
// Tests install it, then drive the program through raw input and the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/present/presentation.h"

namespace headless {

// Installs the headless presentation with a screen of the given size and the virtual
// clock at 0. Any earlier presentation is replaced.
void Install(int screenWidth = 640, int screenHeight = 480);

// What the idle handler tells the window system when the program waits for input.
enum class IdleAction {
    Continue,   // the handler injected input or changed the clock: look again
    Wait,       // nothing to inject: let the virtual clock run to the next timer
    Stuck,      // nothing will ever come: fail the wait (the test failed to end the program)
};

// Called whenever the program waits for a message and none is pending. Without a handler,
// a wait runs the virtual clock to the next timer, and a wait with no timer at all is Stuck.
void SetIdleHandler(std::function<IdleAction()> handler);

// The virtual clock. Advancing it makes timers due; they fire when the program next waits.
uint32_t Now();
void Advance(uint32_t milliseconds);

// Raw input, queued for the program's next wait.
void KeyDown(uint16_t virtualKey, bool shift = false, bool control = false, bool alt = false, bool repeat = false);
void KeyUp(uint16_t virtualKey, bool shift = false, bool control = false, bool alt = false);
void PressKey(uint16_t virtualKey, bool shift = false, bool control = false, bool alt = false);   // down and up
void TypeText(const std::string& windows1252Text);   // key-downs, characters and key-ups
void MovePointer(int x, int y);
void ButtonDown(int button, int x, int y);
void ButtonUp(int button, int x, int y);
void Click(int x, int y, int button = 1);
// Any other raw event (focus lost or gained, a close request from outside).
void Inject(const platform::RawEvent& event);

// Runs the program's messages without waiting: everything that is ready now (posted
// messages, input, painting, due timers) is dispatched, without moving the clock. A
// WM_QUIT stops it and stays posted for the program's own loop; true when one is posted.
bool RunPending();
// The same while the clock moves on by the given time, each timer firing at its due time.
bool RunFor(uint32_t milliseconds);

// The composited screen: every visible top-level window in z-order over a desktop colour.
const platform::Surface& Screen();
uint32_t ScreenPixel(int x, int y);   // 0x00RRGGBB
bool SaveScreenPng(const std::string& path);
bool SaveSurfacePng(const platform::Surface& surface, const std::string& path);

// Beeps the program made since the presentation was installed.
int BeepCount();

// The pointer as the program left it: where it is and how it looks.
void PointerPosition(int& x, int& y);
platform::Presentation::PointerShape PointerShape();

}  // namespace headless
