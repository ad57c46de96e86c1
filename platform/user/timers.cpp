// Timers on the presentation's clock. A timer makes a WM_TIMER when it is due and the
// program looks for a message; it is then due again at the next multiple of its period,
// so a timer that was late by many periods fires once, not once per period missed.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/include/module_state.h"
#include "platform/kernel/clock.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    uint32_t period = 1;
    uint32_t due = 0;
    TIMERPROC proc = nullptr;
};

struct TimerState {
    std::vector<Timer> timers;
    UINT lastWindowlessId = 0;
};

ModuleState<TimerState> State(StateLayer::User);
std::vector<Timer>& Timers = State->timers;
UINT& LastWindowlessId = State->lastWindowlessId;
// The platform had few timers; a runaway program gets 0 instead of exhausting memory.
constexpr size_t kMaxTimers = 1024;

bool Passes(const Timer& t, HWND filter)
{
    return !filter || t.hwnd == filter;
}

bool IsDue(const Timer& t, uint32_t now)
{
    return static_cast<int32_t>(now - t.due) >= 0;
}

UINT NewWindowlessId()
{
    for (;;) {
        LastWindowlessId = static_cast<UINT>(LastWindowlessId + 1);
        if (LastWindowlessId == 0) continue;
        const bool taken = std::any_of(Timers.begin(), Timers.end(),
                                       [](const Timer& t) { return !t.hwnd && t.id == LastWindowlessId; });
        if (!taken) return LastWindowlessId;
    }
}

}  // namespace

void KillTimersOf(HWND hwnd)
{
    std::erase_if(Timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

std::optional<uint32_t> NextTimerDue(HWND filter)
{
    std::optional<uint32_t> next;
    const uint32_t now = ClockNowMs();
    for (const Timer& t : Timers) {
        if (!Passes(t, filter)) continue;
        if (!next || static_cast<int32_t>(t.due - now) < static_cast<int32_t>(*next - now)) next = t.due;
    }
    return next;
}

bool TakeDueTimer(HWND filter, bool remove, MSG& out)
{
    const uint32_t now = ClockNowMs();
    Timer* first = nullptr;
    for (Timer& t : Timers)
        if (Passes(t, filter) && IsDue(t, now) &&
            (!first || static_cast<int32_t>(t.due - first->due) < 0))
            first = &t;
    if (!first) return false;
    out = MSG{};
    out.hwnd = first->hwnd;
    out.message = WM_TIMER;
    out.wParam = first->id;
    out.lParam = reinterpret_cast<LPARAM>(first->proc);
    out.time = now;
    out.pt = LastPointerPosition();
    if (remove) {
        const uint32_t late = now - first->due;
        first->due += (late / first->period + 1) * first->period;
    }
    return true;
}

}  // namespace platform

UINT SetTimer(HWND hWnd, UINT nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    using namespace platform;
    if (hWnd && !FindWindowObject(hWnd)) return 0;
    // A period of 0 fires as often as the clock moves: once per millisecond at most.
    const uint32_t period = std::max<uint32_t>(1, uElapse);
    const uint32_t now = ClockNowMs();
    for (Timer& t : Timers) {
        if (t.hwnd == hWnd && t.id == nIDEvent) {
            t.period = period;
            t.due = now + period;
            t.proc = lpTimerFunc;
            return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
        }
    }
    if (Timers.size() >= kMaxTimers) return 0;
    Timer t;
    t.hwnd = hWnd;
    t.id = hWnd ? nIDEvent : NewWindowlessId();
    t.period = period;
    t.due = now + period;
    t.proc = lpTimerFunc;
    Timers.push_back(t);
    return hWnd ? (nIDEvent ? nIDEvent : 1) : t.id;
}

BOOL KillTimer(HWND hWnd, UINT uIDEvent)
{
    const size_t before = platform::Timers.size();
    std::erase_if(platform::Timers, [&](const platform::Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
    return platform::Timers.size() != before ? TRUE : FALSE;
}
