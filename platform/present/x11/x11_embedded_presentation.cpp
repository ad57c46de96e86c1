/*
 * Shows the program's top-level windows inside one X window that already exists, creating no X
 * windows of its own. The window system's calls update a table of top-levels, and each visible
 * change goes through Compose, which either sends one window's surface directly or assembles
 * several in composite_ and pushes that. In the other direction, WaitEvent drains the X queue and
 * an optional descriptor, and reports just two kinds of event, ScreenResized and End. No key or
 * pointer input is selected. Flags set while events are drained (resized_, endRequested_, gone_)
 * carry news to the next pass of the WaitEvent loop. Open must succeed before anything else is
 * called.
 */
#include "platform/present/x11/x11_embedded_presentation.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/present/x11/real_clock.h"
#include "platform/present/x11/x11_connection.h"
#include "platform/present/x11/x11_pixels.h"

namespace platform::x11 {

namespace {

// A window is painted only once it is visible, has a surface and is listed in zOrder_; these may
// come about in any order. The surface is borrowed: later compositions read through the pointer
// long after Present returned, so it must stay alive while the entry can be drawn.
struct TopLevel {
    ScreenRect rect;
    const Surface* surface = nullptr;   // the window system resizes it in place
    bool visible = false;
    bool fullScreenSaver = false;
};

bool IsEmpty(const ScreenRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Rectangles that do not meet give an inverted result, which callers must test with IsEmpty before
// using: 0..10 and 20..30 give left 20, right 10.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

class EmbeddedPresentation final : public Presentation {
public:
    explicit EmbeddedPresentation(int endFd) : endFd_(endFd) {}

    ~EmbeddedPresentation() override
    {
        // The sink was made on this connection, and members are destroyed only after this body, so
        // it is released by hand before the display closes. display_ is still null when opening
        // failed.
        pixels_.reset();
        if (display_) XCloseDisplay(display_);
    }

    bool Open(unsigned long window, std::string& error)
    {
        display_ = OpenDisplay(error);
        if (!display_) return false;
        // Window 0 stands for the root window of the default screen.
        target_ = window ? window : DefaultRootWindow(display_);
        XWindowAttributes attributes;
        bool found = false;
        {
            // A bad window id is an expected mistake here: the trap turns the server's refusal
            // into our own message instead of a report on stderr.
            ErrorTrap trap(display_);
            found = XGetWindowAttributes(display_, target_, &attributes) && trap.Succeeded();
        }
        if (!found) {
            error = "there is no window " + Hex(target_);
            return false;
        }
        {
            // The window can vanish between the two requests. XSelectInput returns before the
            // server has answered, so only the round trip in Succeeded shows a refusal.
            ErrorTrap trap(display_);
            // Only what this connection hears: the owner's own event masks stay as they are.
            XSelectInput(display_, target_, StructureNotifyMask | ExposureMask);
            if (!trap.Succeeded()) {
                error = "the window " + Hex(target_) + " went away";
                return false;
            }
        }
        pixels_ = PixelSink::For(display_, target_);
        if (!pixels_) {
            error = "the window " + Hex(target_) + " does not show true colour";
            return false;
        }
        // Sets the first size directly, without resized_, so that it is not reported as a change.
        Resize(attributes.width, attributes.height);
        return true;
    }

    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }

    uint32_t NowMs() override
    {
        return clock_.NowMs();
    }

    bool WaitEvent(RawEvent& event, uint32_t timeoutMs) override
    {
        const uint32_t start = NowMs();
        for (;;) {
            TakeXEvents();
            // Closing comes before a pending resize, which stays flagged for a later call. When
            // the topmost window has already been asked, this falls through and the wait goes on
            // as usual.
            if (endRequested_ && AskTopmostToClose(event)) return true;
            if (resized_) {
                resized_ = false;
                // Resize replaced the composite, so the whole screen is shown again from the
                // surfaces as they are now, before the window system hears of the new size.
                Compose({0, 0, width_, height_});
                event = RawEvent{};
                event.kind = RawEventKind::ScreenResized;
                event.rect = {0, 0, width_, height_};
                event.x = resizedFromWidth_;
                event.y = resizedFromHeight_;
                return true;
            }
            // Wake-ups that yield no event must not restart the timeout. With timeoutMs 100 and 30
            // ms gone, 70 remain; with 130 gone, the inner min makes it 0 instead of wrapping
            // round. The cap keeps the value within an int.
            const uint32_t waited = NowMs() - start;
            const int wait = timeoutMs == UINT32_MAX
                                 ? -1
                                 : static_cast<int>(std::min<uint32_t>(timeoutMs - std::min(waited, timeoutMs), 1u << 30));
            // revents starts at 0 because AwaitEvents leaves it alone when X events were queued
            // already; the descriptor then gets its turn on a later pass.
            pollfd end{endFd_, POLLIN, 0};
            const bool woken = AwaitEvents(display_, wait, endFd_ >= 0 ? &end : nullptr);
            if (endFd_ >= 0 && end.revents) TakeEndRequest(end.revents);
            if (!woken) return false;
        }
    }

    void CreateTopLevel(uint16_t window, const ScreenRect& rect, const TopLevelStyle& style) override
    {
        TopLevel& top = windows_[window];
        top.rect = rect;
        top.fullScreenSaver = style.fullScreenSaver;
    }

    void DestroyTopLevel(uint16_t window) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        // Copied, since erasing the entry would leave a reference dangling. The repaint has to
        // follow the erase, so that Compose no longer finds the window even though zOrder_ may
        // still list it.
        const TopLevel top = it->second;
        windows_.erase(it);
        askedToClose_.erase(window);
        if (top.visible) Compose(top.rect);
    }

    void MoveTopLevel(uint16_t window, const ScreenRect& rect) override
    {
        TopLevel* top = Find(window);
        if (!top) return;
        const ScreenRect old = top->rect;
        top->rect = rect;
        if (!top->visible) return;
        // The new position is already stored, so composing the old area uncovers what lies
        // beneath.
        Compose(old);
        Compose(rect);
    }

    void ShowTopLevel(uint16_t window, bool visible) override
    {
        TopLevel* top = Find(window);
        if (!top || top->visible == visible) return;
        top->visible = visible;
        Compose(top->rect);
    }

    void SetZOrder(std::span<const uint16_t> topmostFirst) override
    {
        // An unchanged order costs no repaint.
        if (std::equal(topmostFirst.begin(), topmostFirst.end(), zOrder_.begin(), zOrder_.end())) return;
        zOrder_.assign(topmostFirst.begin(), topmostFirst.end());
        for (auto& [id, top] : windows_)
            if (top.visible) Compose(top.rect);
    }

    void Present(uint16_t window, const Surface& surface, std::span<const ScreenRect> changed) override
    {
        TopLevel* top = Find(window);
        if (!top) return;
        // Remembered even for a hidden window, so that ShowTopLevel can paint it without another
        // Present.
        top->surface = &surface;
        if (!top->visible) return;
        // From window to screen coordinates: with the window's left at 100, a change spanning
        // 10..30 is composed at 110..130.
        for (const ScreenRect& c : changed)
            Compose({top->rect.left + c.left, top->rect.top + c.top, top->rect.left + c.right, top->rect.top + c.bottom});
    }

    // The pointer is the owner's: the program's own stays where the program put it, so
    // moving it neither wakes the owner nor ends the saver.
    void GetPointer(int& x, int& y) override
    {
        x = pointerX_;
        y = pointerY_;
    }
    void SetPointer(int x, int y) override
    {
        pointerX_ = x;
        pointerY_ = y;
    }

    void Beep() override
    {
        XBell(display_, 0);
        XFlush(display_);
    }

private:
    static std::string Hex(unsigned long window)
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", window);
        return text;
    }

    TopLevel* Find(uint16_t window)
    {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : &it->second;
    }

    void TakeEndRequest(short revents)
    {
        char buffer[64];
        // The bytes mean nothing in themselves; they are drained so that they do not wake the next
        // poll. The loop ends only when read returns 0 or an error, so a writer that stays open
        // calls for a non-blocking descriptor.
        while (read(endFd_, buffer, sizeof buffer) > 0) {
        }
        // The writer is gone: nobody can ask again, and a closed pipe stays readable.
        if (revents & (POLLHUP | POLLERR)) endFd_ = -1;
        endRequested_ = true;
        // Each request asks again, should a window have ignored the last one.
        askedToClose_.clear();
    }

    // Our windows close one at a time from the top, so that a box open over the saver
    // ends its own modal loop before the saver window goes.
    bool AskTopmostToClose(RawEvent& event)
    {
        for (uint16_t window : zOrder_) {
            if (!windows_.count(window)) continue;
            // A window already asked holds back those below it. With box 7 over saver 3, the first
            // call reports End for 7, further calls return false while 7 exists, and after
            // DestroyTopLevel(7) the next reports End for 3.
            if (!askedToClose_.insert(window).second) return false;
            event = RawEvent{};
            event.kind = RawEventKind::End;
            event.window = window;
            return true;
        }
        return false;
    }

    void TakeXEvents()
    {
        // Taken even after the window went, or they would wake every wait.
        while (XEventsQueued(display_, QueuedAlready) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (gone_) continue;
            switch (e.type) {
            case Expose:
                if (e.xexpose.window == target_)
                    Push({e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height});
                break;
            case ConfigureNotify:
                // A mere move also arrives as ConfigureNotify and changes nothing here.
                if (e.xconfigure.window == target_ &&
                    (e.xconfigure.width != width_ || e.xconfigure.height != height_)) {
                    // Several resizes may be drained before one is reported, and the event must
                    // name the size last known to the window system: 800 to 1000 to 1200 is
                    // reported once, as from 800 to 1200.
                    if (!resized_) {
                        resizedFromWidth_ = width_;
                        resizedFromHeight_ = height_;
                    }
                    Resize(e.xconfigure.width, e.xconfigure.height);
                    resized_ = true;
                }
                break;
            case DestroyNotify:
                if (e.xdestroywindow.window == target_) gone_ = true;
                break;
            default: break;
            }
        }
        // Losing the window ends the program the same way as a request on the descriptor.
        if (gone_) endRequested_ = true;
    }

    void Resize(int width, int height)
    {
        width_ = std::max(1, width);
        height_ = std::max(1, height);
        composite_ = Surface(width_, height_);
    }

    // Our topmost visible window within r, when it covers r whole: then nothing else shows there.
    const TopLevel* SoleWindowOver(const ScreenRect& r) const
    {
        for (uint16_t window : zOrder_) {   // topmost first
            auto it = windows_.find(window);
            if (it == windows_.end() || !it->second.visible || !it->second.surface) continue;
            const TopLevel& top = it->second;
            // Measured by the surface, not by rect, because the two can differ until the window
            // system has resized the surface, and only the surface has pixels to show.
            const ScreenRect shown{top.rect.left, top.rect.top, top.rect.left + top.surface->width,
                                   top.rect.top + top.surface->height};
            // The first window that touches r decides. If it covers only 0..60 of 0..100, others
            // may show beside it and the composite is needed.
            if (IsEmpty(Intersect(shown, r))) continue;
            const bool whole = shown.left <= r.left && shown.top <= r.top && shown.right >= r.right && shown.bottom >= r.bottom;
            return whole ? &top : nullptr;
        }
        return nullptr;
    }

    // Builds the screen within r from our visible windows, bottom first, over black. Where one
    // window alone shows, as the saver does, its own surface goes as it is: the notes it keeps
    // then reach the server, and the screen-size copy here is never written.
    void Compose(ScreenRect r)
    {
        r = Intersect(r, {0, 0, width_, height_});
        if (IsEmpty(r)) return;
        if (const TopLevel* top = SoleWindowOver(r)) {
            if (gone_) return;
            // Put takes the area in the surface's own coordinates along with the window's
            // position: for a window at left 50, screen 60..80 becomes 10..30.
            const ScreenRect inWindow{r.left - top->rect.left, r.top - top->rect.top, r.right - top->rect.left,
                                      r.bottom - top->rect.top};
            pixels_->Put(*top->surface, std::span<const ScreenRect>(&inWindow, 1), top->rect.left, top->rect.top);
            return;
        }
        // Cleared only where not black already, so that black pages stay untouched.
        for (int y = r.top; y < r.bottom; ++y)
            for (uint32_t* p = Row(y) + r.left; p < Row(y) + r.right; ++p)
                if (*p) *p = 0;
        bool drawn = false;
        for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {   // bottom first
            const TopLevel* top = Find(*it);
            if (!top || !top->visible || !top->surface) continue;
            const Surface& s = *top->surface;
            // Clipped to both r and the surface, which keeps the copy below inside both buffers. A
            // window at left -20 is read from its column 20 for screen column 0.
            const ScreenRect part = Intersect(
                r, {top->rect.left, top->rect.top, top->rect.left + s.width, top->rect.top + s.height});
            if (IsEmpty(part)) continue;
            drawn = true;
            for (int y = part.top; y < part.bottom; ++y)
                std::memcpy(Row(y) + part.left, s.Row(y - top->rect.top) + (part.left - top->rect.left),
                            static_cast<size_t>(part.right - part.left) * 4);
        }
        // Row writes bypass the surface's drawing calls, so it is told what changed before Push;
        // an area without windows is recorded as a plain fill of 0.
        if (drawn) composite_.Wrote(r.left, r.top, r.right, r.bottom);
        else composite_.Filled(r.left, r.top, r.right, r.bottom, 0);
        Push(r);
    }

    uint32_t* Row(int y) { return composite_.Row(y); }

    void Push(ScreenRect r)
    {
        r = Intersect(r, {0, 0, width_, height_});
        if (gone_ || IsEmpty(r)) return;
        pixels_->Put(composite_, std::span<const ScreenRect>(&r, 1));
    }

    int endFd_;
    RealClock clock_;
    Display* display_ = nullptr;
    ::Window target_ = 0;
    std::unique_ptr<PixelSink> pixels_;
    int width_ = 1, height_ = 1;
    Surface composite_;   // the screen as our windows make it
    std::map<uint16_t, TopLevel> windows_;
    // Windows that were sent End and still exist; a new request empties it.
    std::set<uint16_t> askedToClose_;
    bool endRequested_ = false;
    bool gone_ = false;
    bool resized_ = false;
    int resizedFromWidth_ = 0, resizedFromHeight_ = 0;
    std::vector<uint16_t> zOrder_;   // as the window system stacks its windows, topmost first
    int pointerX_ = 0, pointerY_ = 0;
};

}  // namespace

std::unique_ptr<Presentation> CreateEmbeddedPresentation(unsigned long window, int endFd, std::string& error)
{
    auto presentation = std::make_unique<EmbeddedPresentation>(endFd);
    // On failure the half-opened object is destroyed here, which closes its connection.
    if (!presentation->Open(window, error)) return nullptr;
    return presentation;
}

}  // namespace platform::x11
