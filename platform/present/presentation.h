// What a presentation gives the window system: a screen, a clock, raw input and a place
// to show top-level windows. The x11 and headless presentations implement it; nothing
// but those two knows how pixels reach a display. A presentation is a sink and a source:
// it shows what it is given and reports what happened as events, and never calls the
// window system, which turns those events into its own state and messages.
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

// Raw input as the keyboard and pointer produce it, which the window system turns into
// WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_MOUSEMOVE and the button messages,
// and what the display did to our windows.
enum class RawEventKind {
    KeyDown, KeyUp, Text, PointerMove, ButtonDown, ButtonUp,
    Close,          // the desktop asks the window to close, as its system menu's Close would
    End,            // the window must close now (whoever handed us the screen wants it back)
    FocusLost, FocusGained,
    Moved,          // the desktop moved or sized the window: rect is where it is now
    Exposed,        // rect (window coordinates) must be shown again
    ScreenResized,  // the screen is now rect; x and y are the old screen's width and height
    Command,        // another program sent the window WM_COMMAND with wParam and lParam
};

struct RawEvent {
    RawEventKind kind = RawEventKind::KeyDown;
    uint16_t virtualKey = 0;   // VK_* for key events
    bool repeat = false;       // auto-repeated key-down
    bool shift = false, control = false, alt = false;
    uint8_t character = 0;     // Text: one Windows-1252 character
    int x = 0, y = 0;          // pointer events: screen coordinates
    int button = 0;            // 1 left, 2 right, 3 middle
    uint16_t window = 0;       // top-level window the event arrived at, when the presentation knows it
    ScreenRect rect;           // Moved, Exposed, ScreenResized
    uint16_t wParam = 0;       // Command
    int32_t lParam = 0;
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
    // The headless presentation asks the hook the tests' driver installed instead of waiting.
    virtual bool WaitEvent(RawEvent& event, uint32_t timeoutMs) = 0;

    virtual void CreateTopLevel(uint16_t window, const ScreenRect& rect, const TopLevelStyle& style) = 0;
    virtual void DestroyTopLevel(uint16_t window) = 0;
    virtual void MoveTopLevel(uint16_t window, const ScreenRect& rect) = 0;
    virtual void ShowTopLevel(uint16_t window, bool visible) = 0;
    // The window system's stacking of its top-level windows, topmost first.
    virtual void SetZOrder(std::span<const uint16_t> topmostFirst) = 0;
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

    // The pointer's look over our windows; Hidden for a class without a cursor.
    enum class PointerShape { Hidden, Arrow, IBeam, Wait };
    virtual void SetPointerShape(PointerShape shape) { (void)shape; }
};

// The presentation in use. Start-up installs x11; tests install headless.
Presentation& CurrentPresentation();
void InstallPresentation(std::unique_ptr<Presentation> presentation);
bool HasPresentation();

}  // namespace platform
