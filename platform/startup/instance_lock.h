// Recognises a copy of the program that is already running.
#pragma once

namespace platform {

// True when this copy is the only one: it then holds the lock until it ends.
bool TakeInstanceLock();

}  // namespace platform
