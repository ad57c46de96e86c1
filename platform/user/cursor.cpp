// The pointer's shape and position, and the beep.
#include <windows.h>

#include <algorithm>

#include "platform/include/module_state.h"
#include "platform/present/presentation.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// The system's cursors have fixed handles; the program has no cursor resources.
constexpr HCURSOR kArrow = 1, kIBeam = 2, kWait = 3;

struct CursorState {
    HCURSOR current = kArrow;
    int showCount = 0;
    // False until the first Apply, so that call reaches the presentation even when the wanted
    // shape equals the initial Arrow.
    bool shapeKnown = false;
    Presentation::PointerShape shown = Presentation::PointerShape::Arrow;
};

ModuleState<CursorState> State(StateLayer::User);
HCURSOR& Current = State->current;
int& ShowCount = State->showCount;
bool& ShapeKnown = State->shapeKnown;
Presentation::PointerShape& Shown = State->shown;

Presentation::PointerShape ShapeOf(HCURSOR cursor)
{
    switch (cursor) {
    case kArrow: return Presentation::PointerShape::Arrow;
    case kIBeam: return Presentation::PointerShape::IBeam;
    case kWait: return Presentation::PointerShape::Wait;
    // Handle 0 and unknown handles hide the pointer, so SetCursor(0) does so without touching the
    // show count.
    default: return Presentation::PointerShape::Hidden;
    }
}

void Apply()
{
    // The count starts at 0, which shows the pointer; two ShowCursor(FALSE) calls take it to -2,
    // and it stays hidden until two TRUE calls bring it back to 0.
    const Presentation::PointerShape shape = ShowCount >= 0 ? ShapeOf(Current) : Presentation::PointerShape::Hidden;
    if (ShapeKnown && shape == Shown) return;
    ShapeKnown = true;
    Shown = shape;
    CurrentPresentation().SetPointerShape(shape);
}

}  // namespace

void ApplyCursorForWindow(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (w) SetCursor(w->windowClass->cursor);
}

}  // namespace platform

HCURSOR SetCursor(HCURSOR hCursor)
{
    // The handle last set, even while the count keeps the pointer hidden.
    const HCURSOR old = platform::Current;
    platform::Current = hCursor;
    platform::Apply();
    return old;
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    (void)hInstance;
    // A name given as a string finds nothing and yields 0; the switch below relies on the pointer
    // holding a small integer.
    if (!IS_INTRESOURCE(lpCursorName)) return 0;
    switch (reinterpret_cast<uintptr_t>(lpCursorName)) {
    case 32512: return platform::kArrow;
    case 32513: return platform::kIBeam;
    case 32514: return platform::kWait;
    default: return 0;
    }
}

int ShowCursor(BOOL bShow)
{
    platform::ShowCount += bShow ? 1 : -1;
    platform::Apply();
    return platform::ShowCount;
}

void GetCursorPos(POINT* lpPoint)
{
    if (!lpPoint) return;
    int x = 0, y = 0;
    platform::CurrentPresentation().GetPointer(x, y);
    lpPoint->x = static_cast<int16_t>(x);
    lpPoint->y = static_cast<int16_t>(y);
}

void SetCursorPos(int x, int y)
{
    // The last pixel is one less than the size: width 640 allows 0 to 639. The floor of 0 keeps
    // std::clamp's bounds in order if the metric is 0.
    const int maxX = std::max(0, GetSystemMetrics(SM_CXSCREEN) - 1);
    const int maxY = std::max(0, GetSystemMetrics(SM_CYSCREEN) - 1);
    platform::CurrentPresentation().SetPointer(std::clamp(x, 0, maxX), std::clamp(y, 0, maxY));
}

void MessageBeep(UINT uType)
{
    (void)uType;
    platform::CurrentPresentation().Beep();
}
