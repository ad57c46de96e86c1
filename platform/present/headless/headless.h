// The headless presentation: an in-memory screen, a virtual clock and scripted input.
// Tests install it, then drive the program through raw input and the clock; what runs
// the program's messages is the tests' driver (platform/testing/driver.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/present/presentation.h"

namespace headless {

// Installs the headless presentation with a screen of the given size and the virtual
// clock at 0. Any earlier presentation, and everything set on it, is replaced.
void Install(int screenWidth = 640, int screenHeight = 480);

// Called whenever the program waits with no input queued. The hook may queue input or
// change the clock and returns true to have the wait look again, or false to let the wait
// run out. A wait that runs out moves the virtual clock by its timeout; one without a
// timeout fails with std::runtime_error, since nothing could ever end it.
void SetWaitHook(std::function<bool()> hook);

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

// The composited screen: every visible top-level window, in the z-order the window system
// last gave, over a desktop colour.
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
