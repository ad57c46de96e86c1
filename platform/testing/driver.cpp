// The driver pumps messages through the public API; the one thing it learns from inside
// the window system is when the next timer is due, so that RunFor can stop the clock there.
#include "platform/testing/driver.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/user/timer_due.h"

namespace headless {

namespace {

bool Pump(bool& quit)
{
    MSG msg;
    bool any = false;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            quit = true;
            return any;
        }
        any = true;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return any;
}

}  // namespace

void SetIdleHandler(std::function<IdleAction()> handler)
{
    if (!handler) {
        SetWaitHook(nullptr);
        return;
    }
    // Wait is what the presentation does by itself once the hook declines: the clock
    // runs through the wait's timeout, which the window system sets to the next timer.
    SetWaitHook([handler = std::move(handler)] {
        switch (handler()) {
        case IdleAction::Continue: return true;
        case IdleAction::Wait: return false;
        case IdleAction::Stuck: break;
        }
        throw std::runtime_error("headless: the program waits for input that will never come (the idle handler "
                                 "has nothing more to give)");
    });
}

bool RunPending()
{
    bool quit = false;
    Pump(quit);
    return quit;
}

bool RunFor(uint32_t milliseconds)
{
    const uint32_t end = Now() + milliseconds;
    bool quit = false;
    for (;;) {
        Pump(quit);
        if (quit) return true;
        const std::optional<uint32_t> due = platform::NextTimerDue(0);
        const auto left = static_cast<int32_t>(end - Now());
        if (left <= 0) return false;
        uint32_t step = static_cast<uint32_t>(left);
        if (due) {
            // A timer still due here was not taken; moving on keeps the run finite.
            const auto untilDue = static_cast<int32_t>(*due - Now());
            step = std::min(step, static_cast<uint32_t>(std::max(1, untilDue)));
        }
        Advance(step);
    }
}

}  // namespace headless
