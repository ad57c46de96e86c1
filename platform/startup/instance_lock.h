// Recognises a copy of the program that is already running on the same display for the
// same user.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when this copy is the only one on its display: it then holds the lock until it ends.
bool TakeInstanceLock();

// A display name ($DISPLAY) made fit to follow a prefix in a file name, whatever the value
// holds: no '/', short enough, and different for every display.
std::string DisplayFileName(std::string_view display);

}  // namespace platform
