// The SDL2 presentation: our top-level windows as windows on the user's display.
#pragma once

#include <memory>
#include <string>

#include "platform/present/presentation.h"

namespace platform::sdl {

// Opens the display; null with the reason in error when there is none.
std::unique_ptr<Presentation> CreateSdlPresentation(std::string& error);

}  // namespace platform::sdl
