// SDL's keys as the platform's virtual keys, and SDL's UTF-8 text as Windows-1252.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace platform::sdl {

// 0 for a key the platform has no virtual key for.
uint16_t VirtualKeyFor(SDL_Keycode key);

// The Windows-1252 bytes of a UTF-8 text; characters outside the code page are dropped.
std::string Windows1252FromUtf8(const char* utf8);
std::string Utf8FromWindows1252(const std::string& text);

}  // namespace platform::sdl
