// The one queue of posted messages, and how a wait finds the next message: posted
// messages first, then the quit request, then input, then painting, then timers. Paint
// and timer messages are made when they are asked for, never queued, so neither piles up.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/include/module_state.h"
#include "platform/kernel/clock.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// Posting adds to one deque, and GetMessage, PeekMessage and WaitMessage all look for their next
// message through FindMessage. That search turns raw input into posted messages one event at a
// time, and makes quit, paint and timer messages on demand. WaitForMessage repeats it, presenting
// changed surfaces before it blocks. SendMessage bypasses all this and calls the window procedure
// directly. The time and position of the last message taken are kept here for GetMessageTime and
// GetMessagePos.
struct QueueState {
    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    DWORD lastMessageTime = 0;
    DWORD lastMessagePos = 0;
    uint32_t lastPresented = 0;
    std::vector<std::string> registeredMessages;
};

ModuleState<QueueState> State(StateLayer::User);
// These references bind to members of State when the file's statics are initialised, so State must
// stay declared above them.
std::deque<MSG>& Queue = State->queue;
bool& QuitPending = State->quitPending;
int& QuitCode = State->quitCode;
DWORD& LastMessageTime = State->lastMessageTime;
DWORD& LastMessagePos = State->lastMessagePos;
uint32_t& LastPresented = State->lastPresented;
std::vector<std::string>& RegisteredMessages = State->registeredMessages;

// A program that posts without ever taking messages would otherwise grow without end.
constexpr size_t kQueueLimit = 1 << 16;
constexpr UINT kFirstRegisteredMessage = 0xC000;
// Surfaces are presented at least this often even while messages keep coming.
constexpr uint32_t kPresentIntervalMs = 100;

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool InRange(UINT msg, UINT min, UINT max)
{
    return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

MSG MakeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = ClockNowMs();
    m.pt = LastPointerPosition();
    return m;
}

bool Enqueue(const MSG& m)
{
    // At the limit the message is refused: PostMessage then returns FALSE, while a key or pointer
    // message from PostInputMessage is dropped without notice.
    if (Queue.size() >= kQueueLimit) return false;
    Queue.push_back(m);
    return true;
}

// One look at everything that could make a message, without waiting.
bool FindMessage(MSG& out, HWND filter, UINT min, UINT max, bool remove)
{
    for (;;) {
        // The oldest match wins, and messages that the filter passes over keep their place and
        // order.
        auto it = std::find_if(Queue.begin(), Queue.end(), [&](const MSG& m) {
            return (!filter || m.hwnd == filter) && InRange(m.message, min, max);
        });
        if (it != Queue.end()) {
            out = *it;
            if (remove) Queue.erase(it);
            return true;
        }
        // Quit is a flag and not a queue entry, so it comes out only after the matching posted
        // messages. A call that filters by window, or by a range without WM_QUIT, leaves it
        // pending for a later call.
        if (QuitPending && !filter && InRange(WM_QUIT, min, max)) {
            out = MakeMessage(0, WM_QUIT, static_cast<WPARAM>(QuitCode), 0);
            if (remove) QuitPending = false;
            return true;
        }
        // One raw event may post a message, several or none that match, so the queue is searched
        // again after each. The loop ends once no event is ready.
        if (!TakeRawEvent(0)) break;
    }
    HWND paint = 0;
    // The remove flag plays no part here: peeking at a paint message and taking it are the same to
    // this search.
    if (InRange(WM_PAINT, min, max) && FindWindowToPaint(filter, paint)) {
        out = MakeMessage(paint, WM_PAINT, 0, 0);
        return true;
    }
    return InRange(WM_TIMER, min, max) && TakeDueTimer(filter, remove, out);
}

void Present()
{
    PresentChangedSurfaces();
    LastPresented = ClockNowMs();
}

// Takes (or only finds) the next message, waiting for input or the next timer as long as
// there is none.
void WaitForMessage(MSG& out, HWND filter, UINT min, UINT max, bool remove)
{
    for (;;) {
        if (FindMessage(out, filter, min, max, remove)) {
            // While messages keep coming the wait below is not reached, so this is what gets
            // drawing to the screen in a busy loop. The unsigned difference stays right when the
            // millisecond clock wraps.
            if (ClockNowMs() - LastPresented >= kPresentIntervalMs) Present();
            return;
        }
        // Nothing is left to do, so what was drawn so far must be shown before the thread blocks.
        Present();
        uint32_t timeout = UINT32_MAX;
        if (InRange(WM_TIMER, min, max))
            if (std::optional<uint32_t> due = NextTimerDue(filter)) {
                // The signed difference survives a clock wrap: due at 5 with the clock at
                // 0xFFFFFFFB gives 10 ms. An overdue timer gives a negative number, and so a
                // timeout of 0.
                const auto left = static_cast<int32_t>(*due - ClockNowMs());
                timeout = left > 0 ? static_cast<uint32_t>(left) : 0;
            }
        // The result is not needed: after an event or a timeout alike, the loop searches again.
        TakeRawEvent(timeout);
    }
}

// Called only for messages that are removed, so peeking without PM_REMOVE leaves GetMessageTime
// and GetMessagePos unchanged.
void Taken(const MSG& m)
{
    LastMessageTime = m.time;
    LastMessagePos = static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

}  // namespace

void RemoveMessagesFor(HWND hwnd)
{
    std::erase_if(Queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

void PostInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool first)
{
    // A message put first goes ahead of everything queued and is not held to kQueueLimit.
    // TranslateMessage relies on this and posts its characters in reverse: for "ab" it pushes b,
    // then a, and a is taken first.
    if (first) Queue.push_front(MakeMessage(hwnd, msg, wParam, lParam));
    else Enqueue(MakeMessage(hwnd, msg, wParam, lParam));
}

}  // namespace platform

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace platform;
    if (const uint64_t foreign = ForeignIdOf(hWnd)) return SendToForeignWindow(foreign, msg, wParam, lParam);
    // A zero handle is accepted and queues a message without a window, which GetMessage returns
    // but DispatchMessage ignores.
    if (hWnd && !FindWindowObject(hWnd)) return FALSE;
    return Enqueue(MakeMessage(hWnd, msg, wParam, lParam)) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    using namespace platform;
    // For a foreign window the result says only whether the message was delivered; it is not the
    // window's answer.
    if (const uint64_t foreign = ForeignIdOf(hWnd)) return SendToForeignWindow(foreign, msg, wParam, lParam);
    Window* w = FindWindowObject(hWnd);
    if (!w || !w->proc) return 0;
    return w->proc(hWnd, msg, wParam, lParam);
}

BOOL GetMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    using namespace platform;
    if (!lpMsg || (hWnd && !FindWindowObject(hWnd))) return -1;
    WaitForMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true);
    Taken(*lpMsg);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    using namespace platform;
    if (!lpMsg || (hWnd && !FindWindowObject(hWnd))) return FALSE;
    // Unlike GetMessage this takes one look and does not block.
    if (!FindMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0)) {
        // A loop that only peeks must still get its pixels to the screen.
        Present();
        return FALSE;
    }
    if (wRemoveMsg & PM_REMOVE) Taken(*lpMsg);
    return TRUE;
}

BOOL WaitMessage(void)
{
    MSG m;
    // The message is found but not removed, so the next GetMessage or PeekMessage still gets it.
    platform::WaitForMessage(m, 0, 0, 0, false);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg)
{
    if (!lpMsg) return 0;
    // A timer with a callback carries it in lParam. It is called directly, even without a window,
    // and the window procedure does not see the message.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
        return 0;
    }
    if (!lpMsg->hwnd) return 0;
    return SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

void PostQuitMessage(int nExitCode)
{
    // A second call before the quit message is taken replaces the exit code; it does not add a
    // second quit.
    platform::QuitPending = true;
    platform::QuitCode = nExitCode;
}

UINT RegisterWindowMessage(LPCSTR lpString)
{
    using namespace platform;
    if (!lpString || IS_INTRESOURCE(lpString) || !lpString[0]) return 0;
    // Names are compared without regard to case, and a known name gets its old number back. The
    // number is the index plus the base, so the third name gets 0xC002 and entries must not be
    // removed or reordered.
    for (size_t i = 0; i < RegisteredMessages.size(); ++i)
        if (lstrcmpi(RegisteredMessages[i].c_str(), lpString) == 0) return static_cast<UINT>(kFirstRegisteredMessage + i);
    // With 0x3FFF names the last number given out is 0xFFFE, which still fits in 16 bits.
    if (RegisteredMessages.size() >= 0x3FFF) return 0;
    RegisteredMessages.emplace_back(lpString);
    return static_cast<UINT>(kFirstRegisteredMessage + RegisteredMessages.size() - 1);
}

DWORD GetMessageTime(void)
{
    return platform::LastMessageTime;
}

DWORD GetMessagePos(void)
{
    return platform::LastMessagePos;
}
