// X key symbols as the platform's virtual keys and Windows-1252 characters, and Windows-1252
// text as the UTF-8 that the desktop shows. Plain tables: nothing here needs a display.
#pragma once

#include <cstdint>
#include <string>

namespace platform::x11 {

// The virtual key of a key. unshifted is the key's symbol without modifiers (its name on
// the keycap), typed the symbol that the modifiers held make of it (the keypad's digits
// or arrows follow Num Lock). keycode is the server's code for the key, whose place names
// the keys of layouts whose keycaps have no US symbol. 0: no virtual key.
uint16_t VirtualKeyFor(unsigned long unshifted, unsigned long typed, unsigned keycode);

// The Windows-1252 character a key symbol types; -1 for none (function keys, characters
// outside the code page).
int Windows1252ForKeysym(unsigned long keysym);

std::string Utf8FromWindows1252(const std::string& text);

}  // namespace platform::x11
