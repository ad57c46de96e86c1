// Raw input from the presentation, taken one event at a time when the queue has nothing
// else, so that the key state that GetKeyState reports moves with the messages.
#include <windows.h>

#include <deque>

#include "platform/include/module_state.h"
#include "platform/user/draw_target.h"
#include "platform/user/system_menu.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// Events looked at before their turn: TranslateMessage looks for the character that
// follows a key, and a lost focus for the gain that follows it.
ModuleState<std::deque<RawEvent>> Lookahead(StateLayer::User);

bool NextRawEvent(RawEvent& e, uint32_t timeoutMs)
{
    if (!Lookahead->empty()) {
        e = Lookahead->front();
        Lookahead->pop_front();
        return true;
    }
    return CurrentPresentation().WaitEvent(e, timeoutMs);
}

HWND OurTopLevel(uint16_t window)
{
    Window* w = FindWindowObject(window);
    return w && !IsChildWindow(*w) ? window : 0;
}

void ProcessClose(const RawEvent& e)
{
    HWND target = OurTopLevel(e.window);
    if (!target) target = GetActiveWindow();
    if (target && SystemCommandEnabled(target, SC_CLOSE)) PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ProcessRawEvent(const RawEvent& e)
{
    switch (e.kind) {
    case RawEventKind::KeyDown:
    case RawEventKind::KeyUp: ProcessKeyEvent(e); return;
    case RawEventKind::Text: return;   // a character that no TranslateMessage asked for
    case RawEventKind::PointerMove:
    case RawEventKind::ButtonDown:
    case RawEventKind::ButtonUp: ProcessPointerEvent(e); return;
    case RawEventKind::Close: ProcessClose(e); return;
    case RawEventKind::End:
        if (HWND target = OurTopLevel(e.window)) PostMessage(target, WM_CLOSE, 0, 0);
        return;
    case RawEventKind::Command:
        if (HWND target = OurTopLevel(e.window)) PostMessage(target, WM_COMMAND, e.wParam, e.lParam);
        return;
    case RawEventKind::Moved: AdoptTopLevelRect(OurTopLevel(e.window), e.rect); return;
    case RawEventKind::Exposed:
        if (HWND target = OurTopLevel(e.window)) MarkSurfaceChanged(target, e.rect);
        return;
    case RawEventKind::ScreenResized: FollowScreen({0, 0, e.x, e.y}, e.rect); return;
    case RawEventKind::FocusLost: {
        // Focus going from one of our windows to another is no loss for the application.
        RawEvent next;
        if (PeekRawEvent(next) && next.kind == RawEventKind::FocusGained && OurTopLevel(next.window)) return;
        ApplicationFocusLost();
        return;
    }
    case RawEventKind::FocusGained: ApplicationFocusGained(OurTopLevel(e.window)); return;
    }
}

}  // namespace

bool TakeRawEvent(uint32_t timeoutMs)
{
    RawEvent e;
    if (!NextRawEvent(e, timeoutMs)) return false;
    ProcessRawEvent(e);
    return true;
}

bool PeekRawEvent(RawEvent& e)
{
    if (Lookahead->empty()) {
        RawEvent next;
        if (!CurrentPresentation().WaitEvent(next, 0)) return false;
        Lookahead->push_back(next);
    }
    e = Lookahead->front();
    return true;
}

void DropRawEvent()
{
    if (!Lookahead->empty()) Lookahead->pop_front();
}

}  // namespace platform
