// The tests' driver of the window system: it runs the program's messages as a test asks
// and decides what a wait with nothing to do does, over the headless presentation. It sits
// above the window system and uses its public API; tests include this one header.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/present/headless/headless.h"

namespace headless {

// What the idle handler tells the driver when the program waits for input.
enum class IdleAction {
    Continue,   // the handler injected input or changed the clock: look again
    Wait,       // nothing to inject: let the virtual clock run to the next timer
    Stuck,      // nothing will ever come: fail the wait (the test failed to end the program)
};

// Called whenever the program waits for a message and none is pending. Without a handler,
// a wait runs the virtual clock to the next timer, and a wait with no timer at all is Stuck.
// Installing the presentation again drops the handler.
void SetIdleHandler(std::function<IdleAction()> handler);

// Runs the program's messages without waiting: everything that is ready now (posted
// messages, input, painting, due timers) is dispatched, without moving the clock. A
// WM_QUIT stops it and stays posted for the program's own loop; true when one is posted.
bool RunPending();
// The same while the clock moves on by the given time, each timer firing at its due time.
bool RunFor(uint32_t milliseconds);

}  // namespace headless
