/*
 * Shows top-level windows as SDL windows and turns SDL's events into raw events.
 * CreateSdlPresentation opens SDL and picks the primary monitor; from then on positions are
 * relative to that monitor's corner, and screen_ is added on the way out and subtracted on the way
 * in. WaitEvent drives the input: it pulls SDL events through Translate into pending_ and hands
 * them out one at a time. Present draws the changed parts and remembers the surface, so that an
 * exposed window can be redrawn without asking the window system. Screen savers also get black
 * covers on the other monitors and a grab of the input, which is retried from WaitEvent.
 */
#include "platform/present/sdl/sdl_presentation.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/present/sdl/sdl_keys.h"
#include "platform/present/sdl/x11_display_loss.h"
#include "platform/present/sdl/x11_foreign_windows.h"
#include "platform/present/sdl/x11_monitors.h"
#include "platform/present/sdl/x11_grab.h"
#include "platform/present/sdl/x11_surface_writer.h"

namespace platform::sdl {

namespace {

// A grab fails while the window is not yet mapped; this long after the window appeared
// we stop trying and say so.
constexpr uint32_t kGrabPatienceMs = 2000;

// One entry of windows_, made only once its SDL window exists, so window is never null there.
struct TopLevel {
    SDL_Window* window = nullptr;
    std::vector<SDL_Window*> covers;   // the saver's black windows over the other displays
    TopLevelStyle style;
    ScreenRect rect;
    // Not owned. RepresentWhole reads it long after Present has returned, so the surface must
    // outlive the window or be replaced by a later Present.
    const Surface* lastSurface = nullptr;
    std::unique_ptr<X11SurfaceWriter> writer;   // null: through SDL's framebuffer
    bool visible = false;
    bool grabbed = false;
    // When the window was last shown, in SDL ticks; the patience for the grab counts from here.
    uint32_t shownAt = 0;
};

class SdlPresentation final : public Presentation {
public:
    // The presentation lives as long as the program. SDL_Quit is left out on purpose: it
    // puts Xlib's default error handler back before closing the display, and an error
    // still on its way about a window just destroyed would then end the program with a
    // failure at its very last step. The X server frees what is left when we are gone.
    ~SdlPresentation() override
    {
        for (auto& [id, top] : windows_) {
            // The writer goes before the window it was made for, here and in DestroyTopLevel.
            top.writer.reset();
            for (SDL_Window* cover : top.covers) SDL_DestroyWindow(cover);
            SDL_DestroyWindow(top.window);
        }
        for (SDL_Cursor* cursor : cursors_)
            if (cursor) SDL_FreeCursor(cursor);
    }

    // On failure it returns false with error filled in, and the object is not usable. The hints
    // come before SDL_Init because SDL reads some of them while it starts.
    bool Open(std::string& error)
    {
        // The plain window framebuffer: the accelerated one falls back to software OpenGL
        // on machines without a GPU and then costs far more than the pixels it shows.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Otherwise SDL may minimize a full-screen window that loses the focus.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The click that brings a window to the front also reaches the program as a button event.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // A signal ends the program as it ends any other: a saver that swallowed SIGTERM as
        // a close request would outlive the session it covers.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Our windows must not hold off the desktop's own screen saver.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // The X server's own monitor list is the truest; SDL's displays serve elsewhere.
        const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
        if (x11) {
            EndAtOnceWhenTheDisplayIsLost();
            SurviveProtocolErrors();
            monitors_ = X11Monitors();
        }
        // Also covers the case where X11Monitors() came back empty.
        if (monitors_.empty()) {
            for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
                SDL_Rect b;
                if (SDL_GetDisplayBounds(i, &b) == 0) monitors_.push_back(b);
            }
        }
        if (monitors_.empty()) {
            error = SDL_GetError();
            return false;
        }
        // Chosen once: the size the program sees and the origin of its coordinates stay the same
        // from here on.
        screen_ = monitors_.front();
        if (x11) InstallX11ForeignWindows();
        // SDL sends SDL_TEXTINPUT only while text input is on; without it there would be no Text
        // events.
        SDL_StartTextInput();
        // Any of these may come back null; SetPointerShape and the destructor check for that.
        cursors_[static_cast<int>(PointerShape::Arrow)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        cursors_[static_cast<int>(PointerShape::IBeam)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
        cursors_[static_cast<int>(PointerShape::Wait)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        return true;
    }

    int ScreenWidth() override { return screen_.w; }
    int ScreenHeight() override { return screen_.h; }
    uint32_t NowMs() override { return SDL_GetTicks(); }

    // One SDL event may give no raw event or several, so the loop goes back to pending_ after each
    // one instead of returning at once. The time already waited is subtracted each round, so
    // events that give nothing do not stretch the timeout.
    bool WaitEvent(RawEvent& event, uint32_t timeoutMs) override
    {
        const uint32_t start = SDL_GetTicks();
        for (;;) {
            RetryGrabs();
            if (!pending_.empty()) {
                event = pending_.front();
                pending_.pop_front();
                return true;
            }
            const uint32_t waited = SDL_GetTicks() - start;
            if (timeoutMs != UINT32_MAX && waited >= timeoutMs) return false;
            // -1 makes SDL wait without limit. A finite wait is capped so that it fits an int; the
            // loop makes up the rest. With a timeout of 100 and 30 ms gone the wait is 70, or 50
            // while a grab is pending.
            int wait = timeoutMs == UINT32_MAX ? -1 : static_cast<int>(std::min<uint32_t>(timeoutMs - waited, 1u << 30));
            // While a grab is still being sought, look again soon.
            if (GrabPending() && (wait < 0 || wait > 50)) wait = 50;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, wait)) Translate(e);
        }
    }

    // The window is made hidden and appears with ShowTopLevel. rect is relative to the primary
    // monitor, and a saver's rect is ignored in favour of the whole monitor.
    void CreateTopLevel(uint16_t window, const ScreenRect& rect, const TopLevelStyle& style) override
    {
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        if (style.topMost || style.fullScreenSaver) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        if (style.owner) flags |= SDL_WINDOW_SKIP_TASKBAR;
        ScreenRect r = rect;
        if (style.fullScreenSaver) r = {0, 0, screen_.w, screen_.h};
        const std::string titleText = Utf8FromWindows1252(style.title.empty() ? "Quoravel" : style.title);
        const char* title = titleText.c_str();
        SDL_Window* sdlWindow = SDL_CreateWindow(title, screen_.x + r.left, screen_.y + r.top,
                                                 std::max(1, r.right - r.left), std::max(1, r.bottom - r.top), flags);
        // No entry is made on failure, so later calls for this id find nothing and return quietly.
        if (!sdlWindow) {
            std::fprintf(stderr, "quoravel: cannot make a window: %s\n", SDL_GetError());
            return;
        }
        TopLevel& top = windows_[window];
        top.window = sdlWindow;
        // May be null, in which case Present goes through SDL's framebuffer.
        top.writer = X11SurfaceWriter::For(sdlWindow);
        top.style = style;
        top.rect = r;
        if (style.fullScreenSaver) top.covers = MakeCovers(title);
        if (style.owner) {
            auto owner = windows_.find(style.owner);
            // Works only when the owner was created first; otherwise the window is left without
            // this tie.
            if (owner != windows_.end()) SDL_SetWindowModalFor(sdlWindow, owner->second.window);
        }
    }

    void DestroyTopLevel(uint16_t window) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        // The grab is released while its window still exists.
        if (it->second.grabbed) UngrabInput(it->second.window);
        it->second.writer.reset();
        for (SDL_Window* cover : it->second.covers) SDL_DestroyWindow(cover);
        SDL_DestroyWindow(it->second.window);
        windows_.erase(it);
    }

    void MoveTopLevel(uint16_t window, const ScreenRect& rect) override
    {
        TopLevel* top = Find(window);
        // A saver keeps covering the monitor whatever the program asks.
        if (!top || top->style.fullScreenSaver) return;
        top->rect = rect;
        // With the primary monitor at x 1920, a left of 100 puts the window at 2020 on the
        // desktop.
        SDL_SetWindowPosition(top->window, screen_.x + rect.left, screen_.y + rect.top);
        SDL_SetWindowSize(top->window, std::max(1, rect.right - rect.left), std::max(1, rect.bottom - rect.top));
    }

    void ShowTopLevel(uint16_t window, bool visible) override
    {
        TopLevel* top = Find(window);
        // A repeated show does nothing: it does not raise the window again or queue another
        // pointer move.
        if (!top || top->visible == visible) return;
        // Set before the rest because FocusIfActive, further down, looks at it.
        top->visible = visible;
        if (!visible) {
            if (top->grabbed) UngrabInput(top->window);
            top->grabbed = false;
            for (SDL_Window* cover : top->covers) SDL_HideWindow(cover);
            SDL_HideWindow(top->window);
            return;
        }
        // Covers come first, so that the saver's own window is raised last.
        for (SDL_Window* cover : top->covers) {
            SDL_ShowWindow(cover);
            PaintBlack(cover);
        }
        SDL_ShowWindow(top->window);
        top->shownAt = SDL_GetTicks();
        // This includes the first attempt at the grab; if it fails, WaitEvent keeps trying.
        if (top->style.fullScreenSaver) CoverScreen(*top);
        Raise(*top);
        FocusIfActive(window, *top);
        // The pointer stands somewhere as the window appears: tell the window system.
        int x = 0, y = 0;
        GetPointer(x, y);
        RawEvent move;
        move.kind = RawEventKind::PointerMove;
        move.x = x;
        move.y = y;
        move.window = window;
        pending_.push_back(move);
    }

    void ActivateTopLevel(uint16_t window) override
    {
        // Remembered even when the window is still hidden or unknown; ShowTopLevel gives it the
        // keyboard once it appears.
        active_ = window;
        if (TopLevel* top = Find(window)) FocusIfActive(window, *top);
    }

    // Titles are Windows-1252; the desktop wants UTF-8.
    void SetTopLevelTitle(uint16_t window, const std::string& title) override
    {
        if (TopLevel* top = Find(window)) SDL_SetWindowTitle(top->window, Utf8FromWindows1252(title).c_str());
    }

    void RaiseTopLevel(uint16_t window) override
    {
        TopLevel* top = Find(window);
        if (!top) return;
        Raise(*top);
        // Owned windows stay above their owner.
        for (auto& [id, other] : windows_)
            if (other.style.owner == window && other.visible) SDL_RaiseWindow(other.window);
    }

    // Clips each changed rectangle to the surface and to the real window, then draws through the
    // writer if there is one, else through SDL's framebuffer.
    void Present(uint16_t window, const Surface& surface, std::span<const ScreenRect> changed) override
    {
        TopLevel* top = Find(window);
        if (!top) return;
        // Stored before the early return, so a surface presented while the window is hidden can
        // still be drawn on the first expose.
        top->lastSurface = &surface;
        if (!top->visible || changed.empty()) return;
        int windowW = 0, windowH = 0;
        // The real size can differ from the surface's while a resize is under way.
        SDL_GetWindowSize(top->window, &windowW, &windowH);
        std::vector<SDL_Rect> rects;
        rects.reserve(changed.size());
        for (const ScreenRect& c : changed) {
            SDL_Rect r;
            r.x = std::max(0, c.left);
            r.y = std::max(0, c.top);
            // A change from -5 to 50 on a surface 40 wide in a window 30 wide gives x 0 and w 30.
            // A rectangle wholly outside gives a width or height of 0 or less and is dropped.
            r.w = std::min({c.right, surface.width, windowW}) - r.x;
            r.h = std::min({c.bottom, surface.height, windowH}) - r.y;
            if (r.w > 0 && r.h > 0) rects.push_back(r);
        }
        if (rects.empty()) return;
        if (top->writer) {
            for (const SDL_Rect& r : rects) top->writer->Put(surface, r);
            top->writer->Flush();
            return;
        }
        // Fetched on each call, since SDL makes the old framebuffer invalid when the window
        // changes size.
        SDL_Surface* target = SDL_GetWindowSurface(top->window);
        if (!target) return;
        for (const SDL_Rect& r : rects)
            if (r.x + r.w <= target->w && r.y + r.h <= target->h) CopyRect(surface, target, r);
        SDL_UpdateWindowSurfaceRects(top->window, rects.data(), static_cast<int>(rects.size()));
    }

    void GetPointer(int& x, int& y) override
    {
        // SDL's answer is the fallback for when QueryPointer gives none. On a monitor left of or
        // above the primary one the result is negative; it is not clamped.
        if (!QueryPointer(AnyWindow(), x, y)) SDL_GetGlobalMouseState(&x, &y);
        x -= screen_.x;
        y -= screen_.y;
    }
    void SetPointer(int x, int y) override { SDL_WarpMouseGlobal(screen_.x + x, screen_.y + y); }

    void Beep() override { RingBell(AnyWindow()); }

    void SetPointerShape(PointerShape shape) override
    {
        if (shape == PointerShape::None) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        // A cursor that could not be made leaves the previous one in place.
        if (SDL_Cursor* cursor = cursors_[static_cast<int>(shape)]) SDL_SetCursor(cursor);
        SDL_ShowCursor(SDL_ENABLE);
    }

private:
    bool IsCover(SDL_Window* w) const
    {
        for (auto& [id, top] : windows_)
            if (std::find(top.covers.begin(), top.covers.end(), w) != top.covers.end()) return true;
        return false;
    }

    // The one with the lowest id, since the map is sorted, or null when there are no windows.
    SDL_Window* AnyWindow() const { return windows_.empty() ? nullptr : windows_.begin()->second.window; }

    // The pointer stays good while other windows come and go, because map entries do not move; it
    // ends with this window's own entry.
    TopLevel* Find(uint16_t window)
    {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : &it->second;
    }

    // Input over a cover window counts as the saver's own.
    uint16_t WindowOf(Uint32 sdlWindowId)
    {
        SDL_Window* w = SDL_GetWindowFromID(sdlWindowId);
        for (auto& [id, top] : windows_)
            if (top.window == w || std::find(top.covers.begin(), top.covers.end(), w) != top.covers.end()) return id;
        // 0 stands for no window of ours, for example when the SDL window is already gone.
        return 0;
    }

    // Every display but the primary one gets a black window of its own while the saver runs.
    std::vector<SDL_Window*> MakeCovers(const char* title)
    {
        std::vector<SDL_Window*> covers;
        // Starts at 1 because entry 0 is the primary monitor, which the saver's own window covers.
        // With a single monitor there are no covers.
        for (size_t i = 1; i < monitors_.size(); ++i) {
            const SDL_Rect& b = monitors_[i];
            // Monitor bounds are already desktop coordinates, so screen_ is not added. A cover
            // that cannot be made is left out and the saver runs without it.
            if (SDL_Window* cover = SDL_CreateWindow(title, b.x, b.y, b.w, b.h,
                                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN |
                                                         SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR))
                covers.push_back(cover);
        }
        return covers;
    }

    // The black does not last by itself: Translate calls this again when a cover is exposed or
    // resized.
    static void PaintBlack(SDL_Window* window)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }

    static void Raise(TopLevel& top) { SDL_RaiseWindow(top.window); }

    // Without a window manager nobody gives the keyboard to the active window, so ask for
    // it; a window shown without activation (a popup menu) leaves the keyboard where it is.
    void FocusIfActive(uint16_t window, TopLevel& top)
    {
        if (window == active_ && top.visible) SDL_SetWindowInputFocus(top.window);
    }

    // A bare X server without a window manager ignores the full-screen request and leaves
    // the window as it was made, so the size and place are set as well.
    void CoverScreen(TopLevel& top)
    {
        // Asks first and then measures, since the request may have no effect. If size or place is
        // off, full-screen mode is switched off again before both are set by hand.
        SDL_SetWindowFullscreen(top.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        int w = 0, h = 0;
        SDL_GetWindowSize(top.window, &w, &h);
        int x = 0, y = 0;
        SDL_GetWindowPosition(top.window, &x, &y);
        if (w != screen_.w || h != screen_.h || x != screen_.x || y != screen_.y) {
            SDL_SetWindowFullscreen(top.window, 0);
            SDL_SetWindowPosition(top.window, screen_.x, screen_.y);
            SDL_SetWindowSize(top.window, screen_.w, screen_.h);
        }
        // False here is normal for a window not yet mapped; RetryGrabs takes over.
        top.grabbed = GrabInput(top.window);
    }

    // While this is true WaitEvent wakes at least every 50 ms, so that RetryGrabs gets its turn.
    bool GrabPending() const
    {
        for (auto& [id, top] : windows_)
            if (top.style.fullScreenSaver && top.visible && !top.grabbed && !grabGivenUp_) return true;
        return false;
    }

    void RetryGrabs()
    {
        for (auto& [id, top] : windows_) {
            if (!top.style.fullScreenSaver || !top.visible || top.grabbed || grabGivenUp_) continue;
            top.grabbed = GrabInput(top.window);
            // Given up at the first failed try more than 2000 ms after the window was shown: shown
            // at 5000, a failure at 7001 ends it.
            if (!top.grabbed && SDL_GetTicks() - top.shownAt > kGrabPatienceMs) {
                std::fprintf(stderr, "quoravel: could not grab the keyboard and pointer; "
                                     "the desktop's shortcuts may reach other programs\n");
                // Counts for all windows and is never cleared, so the message is printed once and
                // a saver shown later gets only the one attempt in CoverScreen.
                grabGivenUp_ = true;
            }
        }
    }

    // r must lie inside both surfaces; Present has clipped it and checked it against the target.
    static void CopyRect(const Surface& from, SDL_Surface* to, const SDL_Rect& r)
    {
        const bool lock = SDL_MUSTLOCK(to);
        // Some SDL surfaces may be touched only while locked. If the lock fails, this rectangle is
        // not copied.
        if (lock && SDL_LockSurface(to) != 0) return;
        auto* base = static_cast<uint8_t*>(to->pixels);
        // Both formats hold a pixel in the same 32 bits as the surface, so whole rows can be
        // copied. At x 10, y 2 with a pitch of 2560 the copy starts at byte 5160.
        if (to->format->format == SDL_PIXELFORMAT_RGB888 || to->format->format == SDL_PIXELFORMAT_ARGB8888) {
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(base + static_cast<size_t>(y) * to->pitch + static_cast<size_t>(r.x) * 4, from.Row(y) + r.x,
                            static_cast<size_t>(r.w) * 4);
        } else {
            // Other formats are converted pixel by pixel. The source pitch of width * 4 relies on
            // the surface's rows lying directly one after another.
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, from.Row(r.y) + r.x, from.width * 4, to->format->format,
                              base + static_cast<size_t>(r.y) * to->pitch + static_cast<size_t>(r.x) * to->format->BytesPerPixel,
                              to->pitch);
        }
        if (lock) SDL_UnlockSurface(to);
    }

    // Draws the last surface again in full. A window that was never presented to has nothing to
    // draw and is skipped.
    void RepresentWhole(uint16_t window)
    {
        TopLevel* top = Find(window);
        if (!top || !top->lastSurface) return;
        ScreenRect all{0, 0, top->lastSurface->width, top->lastSurface->height};
        Present(window, *top->lastSurface, std::span<const ScreenRect>(&all, 1));
    }

    // Pointer events come in window coordinates; the window system wants the screen's,
    // whose origin is the primary display's top-left corner.
    void ToScreen(RawEvent& raw, Uint32 sdlWindowId, int x, int y) const
    {
        int left = 0, top = 0;
        // A window that is gone leaves left and top at 0. With the window at 2000,100 and the
        // primary monitor at 1920,0, a pointer at 5,7 inside it becomes 85,107.
        if (SDL_Window* w = SDL_GetWindowFromID(sdlWindowId)) SDL_GetWindowPosition(w, &left, &top);
        raw.x = left + x - screen_.x;
        raw.y = top + y - screen_.y;
    }

    static void SetModifiers(RawEvent& raw, Uint16 mod)
    {
        raw.shift = (mod & KMOD_SHIFT) != 0;
        raw.control = (mod & KMOD_CTRL) != 0;
        raw.alt = (mod & KMOD_ALT) != 0;
    }

    // Appends to pending_ and returns nothing; WaitEvent picks the results up. Events of other
    // kinds are dropped.
    void Translate(const SDL_Event& e)
    {
        RawEvent raw;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            raw.virtualKey = VirtualKeyFor(e.key.keysym.sym);
            // A key with no virtual key is dropped, but the text it types still arrives through
            // SDL_TEXTINPUT.
            if (!raw.virtualKey) return;
            raw.kind = e.type == SDL_KEYDOWN ? RawEventKind::KeyDown : RawEventKind::KeyUp;
            raw.repeat = e.key.repeat != 0;
            SetModifiers(raw, e.key.keysym.mod);
            raw.window = WindowOf(e.key.windowID);
            pending_.push_back(raw);
            return;
        case SDL_TEXTINPUT:
            // SDL may deliver several characters in one event, while a raw Text event holds one,
            // so each gets its own. Characters outside Windows-1252 are already gone here.
            for (char c : Windows1252FromUtf8(e.text.text)) {
                RawEvent text;
                text.kind = RawEventKind::Text;
                text.character = static_cast<uint8_t>(c);
                SetModifiers(text, SDL_GetModState());
                text.window = WindowOf(e.text.windowID);
                pending_.push_back(text);
            }
            return;
        case SDL_MOUSEMOTION:
            raw.kind = RawEventKind::PointerMove;
            raw.window = WindowOf(e.motion.windowID);
            ToScreen(raw, e.motion.windowID, e.motion.x, e.motion.y);
            pending_.push_back(raw);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            raw.kind = e.type == SDL_MOUSEBUTTONDOWN ? RawEventKind::ButtonDown : RawEventKind::ButtonUp;
            raw.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2
                       : e.button.button == SDL_BUTTON_MIDDLE ? 3 : 0;
            // Buttons other than left, right and middle are ignored.
            if (!raw.button) return;
            ToScreen(raw, e.button.windowID, e.button.x, e.button.y);
            SetModifiers(raw, SDL_GetModState());
            raw.window = WindowOf(e.button.windowID);
            pending_.push_back(raw);
            return;
        case SDL_WINDOWEVENT:
            raw.window = WindowOf(e.window.windowID);
            switch (e.window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Redrawn on the spot from what is held here; no Exposed event is queued.
                if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID); IsCover(w)) PaintBlack(w);
                else RepresentWhole(raw.window);
                return;
            case SDL_WINDOWEVENT_FOCUS_GAINED: raw.kind = RawEventKind::FocusGained; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: raw.kind = RawEventKind::FocusLost; break;
            case SDL_WINDOWEVENT_CLOSE: raw.kind = RawEventKind::Close; break;
            default: return;
            }
            pending_.push_back(raw);
            return;
        case SDL_QUIT:
            // Names no window: raw.window stays 0.
            raw.kind = RawEventKind::Close;
            pending_.push_back(raw);
            return;
        default:
            return;
        }
    }

    std::vector<SDL_Rect> monitors_;   // primary first
    SDL_Rect screen_{0, 0, 0, 0};      // the primary monitor: the screen the program knows
    std::map<uint16_t, TopLevel> windows_;
    // Filled by Translate and ShowTopLevel and emptied from the front by WaitEvent, so events
    // reach the program in the order they came.
    std::deque<RawEvent> pending_;
    // Indexed by the value of PointerShape; a slot without a cursor is null.
    SDL_Cursor* cursors_[4] = {nullptr, nullptr, nullptr, nullptr};
    bool grabGivenUp_ = false;
    uint16_t active_ = 0;   // the window the window system made active
};

}  // namespace

// Returns null with the reason in error when Open fails; the half-opened presentation is destroyed
// on the way out.
std::unique_ptr<Presentation> CreateSdlPresentation(std::string& error)
{
    auto presentation = std::make_unique<SdlPresentation>();
    if (!presentation->Open(error)) return nullptr;
    return presentation;
}

}  // namespace platform::sdl
