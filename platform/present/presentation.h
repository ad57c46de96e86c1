// What a presentation gives the window system: a screen, a clock, raw input and a place
// to show top-level windows. The sdl and headless presentations implement it; nothing
// but those two knows how pixels reach a display.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gdi/surface.h"

namespace platform {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Raw input as the keyboard and pointer produce it; the window system turns it into
// WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_MOUSEMOVE and the button messages.
enum class RawEventKind { KeyDown, KeyUp, Text, PointerMove, ButtonDown, ButtonUp, Close, FocusLost, FocusGained };

struct RawEvent {
    RawEventKind kind = RawEventKind::KeyDown;
    uint16_t virtualKey = 0;   // VK_* for key events
    bool repeat = false;       // auto-repeated key-down
    bool shift = false, control = false, alt = false;
    uint8_t character = 0;     // Text: one Windows-1252 character
    int x = 0, y = 0;          // pointer events: screen coordinates
    int button = 0;            // 1 left, 2 right, 3 middle
    uint16_t window = 0;       // top-level window the event arrived at, when the presentation knows it
};

// How a top-level window wants to be shown.
struct TopLevelStyle {
    bool fullScreenSaver = false;   // covers the whole display, pointer hidden, input grabbed
    bool topMost = false;
    uint16_t owner = 0;             // owned windows stay above their owner
    std::string title;
};

class Presentation {
public:
    virtual ~Presentation() = default;

    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;

    // Milliseconds on the presentation's clock (real or virtual).
    virtual uint32_t NowMs() = 0;

    // Waits up to timeoutMs (UINT32_MAX: no limit) for raw input; false when none came.
    // The headless presentation lets the test act here instead of waiting.
    virtual bool WaitEvent(RawEvent& event, uint32_t timeoutMs) = 0;

    virtual void CreateTopLevel(uint16_t window, const ScreenRect& rect, const TopLevelStyle& style) = 0;
    virtual void DestroyTopLevel(uint16_t window) = 0;
    virtual void MoveTopLevel(uint16_t window, const ScreenRect& rect) = 0;
    virtual void ShowTopLevel(uint16_t window, bool visible) = 0;
    virtual void RaiseTopLevel(uint16_t window) = 0;
    // The title the desktop shows for the window (its task bar, its window list).
    virtual void SetTopLevelTitle(uint16_t window, const std::string& title) { (void)window; (void)title; }
    // The window system made this window active: the keyboard belongs to it now. Windows
    // shown or raised without activation (popup menus, boxes refused by the active
    // window) should not take the keyboard.
    virtual void ActivateTopLevel(uint16_t window) { (void)window; }

    // Shows the changed rectangles (window coordinates) of the window's surface.
    virtual void Present(uint16_t window, const Surface& surface, std::span<const ScreenRect> changed) = 0;

    virtual void GetPointer(int& x, int& y) = 0;
    virtual void SetPointer(int x, int y) = 0;   // already clamped to the screen
    virtual void Beep() = 0;

    // The pointer's look over our windows; None hides it (a class without a cursor).
    enum class PointerShape { None, Arrow, IBeam, Wait };
    virtual void SetPointerShape(PointerShape shape) { (void)shape; }
};

// The presentation in use. Start-up installs sdl; tests install headless.
Presentation& CurrentPresentation();
void InstallPresentation(std::unique_ptr<Presentation> presentation);
bool HasPresentation();

}  // namespace platform
