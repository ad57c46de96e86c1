/*
 * Draws the program's top-level windows into one X window that already exists, or into the root
 * window, and gives that window's size as the size of the screen. Calls that change what is
 * visible go through Compose, which rebuilds part of composite_ from the windows' surfaces, and
 * then Push, which sends that part to the X server. WaitEvent reads X events and an end
 * descriptor, and turns a resize or a request to end into window messages plus an empty event that
 * wakes the caller. No key or mouse input comes from here. Open must succeed before the object is
 * used.
 */
#include "platform/present/sdl/x11_embedded_presentation.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/present/sdl/x11_display_loss.h"
#include "platform/user/window.h"

namespace platform::sdl {

namespace {

// The rect is in screen coordinates with right and bottom exclusive. The surface is borrowed and
// stays null until the first Present; Compose skips the window until then.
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

// An 8-bit channel placed into a visual's mask, however wide the mask is.
unsigned long Channel(uint32_t value, unsigned long mask)
{
    // Worked example for a five-bit red mask 0xF800: shift is 11 and bits is 5, so 0xFF becomes
    // 0xFF >> 3 = 31, and 31 << 11 gives 0xF800. A ten-bit mask shifts the other way: 255 << 2 =
    // 1020. The early return also keeps a zero mask from giving a shift as wide as the type.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long scaled = bits <= 8 ? value >> (8 - bits) : static_cast<unsigned long>(value) << (bits - 8);
    return (scaled << shift) & mask;
}

class EmbeddedPresentation;
EmbeddedPresentation* Installed = nullptr;   // the X error handler has no context of its own

int RememberXError(Display* display, XErrorEvent* error);

class EmbeddedPresentation final : public Presentation {
public:
    explicit EmbeddedPresentation(int endFd) : endFd_(endFd), start_(std::chrono::steady_clock::now()) {}

    // The image and the graphics context go while the display is still open. The error handler is
    // put back last, so an error that surfaces while the display closes still finds this object.
    ~EmbeddedPresentation() override
    {
        ReleaseImage();
        if (gc_) XFreeGC(display_, gc_);
        if (display_) XCloseDisplay(display_);
        if (Installed == this) {
            XSetErrorHandler(previousHandler_);
            Installed = nullptr;
        }
    }

    // Ties the object to the window, with 0 meaning the root window. On failure it returns false
    // with the reason in error and leaves what it has acquired to the destructor.
    bool Open(unsigned long window, std::string& error)
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_) {
            error = "cannot open the X display";
            return false;
        }
        EndAtOnceWhenTheDisplayIsLost();
        target_ = window ? window : DefaultRootWindow(display_);
        // Set before the handler is installed and before the first request about the window, since
        // RememberXError drops errors while this is null.
        Installed = this;
        previousHandler_ = XSetErrorHandler(RememberXError);
        XWindowAttributes attributes;
        // This call waits for the server's answer, so a BadWindow for a wrong id has already
        // reached NoteXError and set gone_ by the time it returns.
        if (!XGetWindowAttributes(display_, target_, &attributes) || gone_) {
            error = "there is no window " + Hex(target_);
            return false;
        }
        if (attributes.visual->c_class != TrueColor) {
            error = "the window " + Hex(target_) + " does not show true colour";
            return false;
        }
        visual_ = attributes.visual;
        depth_ = attributes.depth;
        // Only what this connection hears: the owner's own event masks stay as they are.
        XSelectInput(display_, target_, StructureNotifyMask | ExposureMask);
        gc_ = XCreateGC(display_, target_, 0, nullptr);
        // XSelectInput and XCreateGC only queue requests. Waiting here brings in their errors, so
        // that the test of gone_ below means something.
        XSync(display_, False);
        if (gone_) {
            error = "the window " + Hex(target_) + " went away";
            return false;
        }
        Resize(attributes.width, attributes.height);
        if (!image_) {
            error = "cannot make an image for the window " + Hex(target_);
            return false;
        }
        return true;
    }

    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }

    // Wraps after 2^32 ms, about 49.7 days. WaitEvent compares times by unsigned subtraction,
    // which stays right across the wrap.
    uint32_t NowMs() override
    {
        const auto since = std::chrono::steady_clock::now() - start_;
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    // Returns true with an empty event when a message is waiting for the window system, and false
    // once timeoutMs has passed. UINT32_MAX waits without limit; 0 handles what has already
    // arrived and does not block. An end request goes before a resize, which then stays noted in
    // resized_ for the next call.
    bool WaitEvent(RawEvent& event, uint32_t timeoutMs) override
    {
        const uint32_t start = NowMs();
        for (;;) {
            TakeXEvents();
            if (endRequested_ && AskTopmostToClose()) return Wake(event);
            if (resized_) {
                resized_ = false;
                FollowResize();
                return Wake(event);
            }
            const uint32_t waited = NowMs() - start;
            if (timeoutMs != UINT32_MAX && waited >= timeoutMs) return false;
            // poll takes a signed int, so a long wait is cut to 2^30 ms; the loop then works out
            // the rest and waits again.
            const int wait =
                timeoutMs == UINT32_MAX ? -1 : static_cast<int>(std::min<uint32_t>(timeoutMs - waited, 1u << 30));
            XFlush(display_);
            // Flushing may have read events into Xlib's queue, where poll cannot see them.
            if (XEventsQueued(display_, QueuedAlready) > 0) continue;
            pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {endFd_, POLLIN, 0}};
            // Once endFd_ is negative, only the X connection is polled. Every way out of poll
            // leads back to the top of the loop, where the X events are read and the time is
            // checked.
            if (poll(fds, endFd_ >= 0 ? 2 : 1, wait) > 0 && endFd_ >= 0 && fds[1].revents) TakeEndRequest(fds[1].revents);
        }
    }

    // Draws nothing: a new entry starts hidden and without a surface, and appears through
    // ShowTopLevel and Present.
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
        // The copy keeps the rect after the entry is erased. The erase must come before Compose,
        // which would otherwise draw the window again.
        const TopLevel top = it->second;
        windows_.erase(it);
        // Without this, a later window given the same id would count as already asked to close.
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
        // The old place is rebuilt to uncover what lay beneath, then the new one to show the
        // window there.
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

    // Keeps no order of its own: Compose asks TopLevelZOrder, which must already hold the new
    // order when this is called.
    void RaiseTopLevel(uint16_t window) override
    {
        if (TopLevel* top = Find(window); top && top->visible) Compose(top->rect);
    }

    // Keeps a pointer to the surface even for a hidden window, so ShowTopLevel can draw it later;
    // the surface must therefore outlive its use here. The changed rects are relative to the
    // window: with the window at (100, 50), a change from (10, 10) to (20, 20) rebuilds (110, 60)
    // to (120, 70) on the screen.
    void Present(uint16_t window, const Surface& surface, std::span<const ScreenRect> changed) override
    {
        TopLevel* top = Find(window);
        if (!top) return;
        top->surface = &surface;
        if (!top->visible) return;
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

    void NoteXError(const XErrorEvent& error)
    {
        // The loss of the target is remembered, not reported: Push then stops drawing and
        // TakeXEvents starts the closing. Other errors are printed and the program goes on.
        if ((error.error_code == BadWindow || error.error_code == BadDrawable) && error.resourceid == target_) {
            gone_ = true;
            return;
        }
        char text[128] = "";
        XGetErrorText(display_, error.error_code, text, sizeof text);
        std::fprintf(stderr, "quoravel: X error: %s (request %d)\n", text, error.request_code);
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

    // A character that nothing asked for: the window system drops it and looks at its
    // queue again, where the message just posted waits.
    static bool Wake(RawEvent& event)
    {
        event = RawEvent{};
        event.kind = RawEventKind::Text;
        event.character = 0;
        return true;
    }

    void TakeEndRequest(short revents)
    {
        char buffer[64];
        // Empties the descriptor so that poll does not report the same request again. It has to be
        // non-blocking, or read would wait here while the writer keeps its end open.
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
    bool AskTopmostToClose()
    {
        for (HWND window : TopLevelZOrder()) {
            if (!windows_.count(window)) continue;
            // A topmost window that was already asked stops the search, so those beneath it wait.
            // With a box over the saver, the box is asked first; once it is destroyed, a later
            // WaitEvent finds the saver on top and asks it.
            if (!askedToClose_.insert(window).second) return false;
            PostMessage(window, WM_CLOSE, 0, 0);
            return true;
        }
        return false;
    }

    void TakeXEvents()
    {
        // Read even after the window went, or the connection would stay readable for poll.
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (gone_) continue;
            switch (e.type) {
            case Expose:
                if (e.xexpose.window == target_)
                    Push({e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height});
                break;
            case ConfigureNotify:
                // ConfigureNotify also comes for moves and restacking, which need no new image.
                if (e.xconfigure.window == target_ &&
                    (e.xconfigure.width != width_ || e.xconfigure.height != height_)) {
                    Resize(e.xconfigure.width, e.xconfigure.height);
                    // Only noted here; WaitEvent calls FollowResize after the queue is empty, so a
                    // run of size changes resizes the savers once, to the last size.
                    resized_ = true;
                }
                break;
            case DestroyNotify:
                if (e.xdestroywindow.window == target_) gone_ = true;
                break;
            default: break;
            }
        }
        // A lost window is treated as a request to end, so our windows still close in turn through
        // their own WM_CLOSE.
        if (gone_) endRequested_ = true;
    }

    // The saver's window keeps covering the whole of the screen it was made for.
    void FollowResize()
    {
        // The ids are gathered first because SetWindowPos leaves this class, and a change to
        // windows_ on the way back would upset a loop over it.
        std::vector<uint16_t> savers;
        for (auto& [id, top] : windows_)
            if (top.fullScreenSaver) savers.push_back(id);
        for (uint16_t id : savers)
            SetWindowPos(id, 0, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Compose({0, 0, width_, height_});
    }

    void ReleaseImage()
    {
        if (!image_) return;
        // XDestroyImage frees the data it points to, but this memory belongs to composite_ or
        // converted_.
        image_->data = nullptr;   // the pixels are ours, not Xlib's
        XDestroyImage(image_);
        image_ = nullptr;
    }

    // Makes the pixel buffers and the image anew for the given size, at least 1 by 1. The image
    // points into a vector that assign may move, so it cannot outlast the old size. composite_ is
    // black afterwards until FollowResize composes the whole screen. On failure image_ stays null,
    // which Push checks.
    void Resize(int width, int height)
    {
        width_ = std::max(1, width);
        height_ = std::max(1, height);
        composite_.assign(static_cast<size_t>(width_) * height_, 0);
        ReleaseImage();
        image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, 0);
        if (!image_) return;
        const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        // Where the server keeps pixels as we do, the composed screen is sent as it is.
        direct_ = image_->bits_per_pixel == 32 && image_->byte_order == hostOrder && visual_->red_mask == 0xFF0000 &&
                  visual_->green_mask == 0x00FF00 && visual_->blue_mask == 0x0000FF;
        if (direct_) {
            converted_.clear();
            image_->data = reinterpret_cast<char*>(composite_.data());
        } else {
            // The server's row length may include padding, so the size comes from bytes_per_line
            // and not from the width.
            converted_.assign(static_cast<size_t>(image_->bytes_per_line) * height_, 0);
            image_->data = converted_.data();
        }
    }

    // Builds the screen within r from our visible windows, bottom first, over black.
    void Compose(ScreenRect r)
    {
        // Clipping to the screen keeps the row writes below inside composite_; a window may lie
        // partly or wholly outside it.
        r = Intersect(r, {0, 0, width_, height_});
        if (IsEmpty(r)) return;
        const size_t span = static_cast<size_t>(r.right - r.left);
        for (int y = r.top; y < r.bottom; ++y) std::fill_n(Row(y) + r.left, span, 0u);
        const std::vector<HWND>& order = TopLevelZOrder();   // topmost first
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const TopLevel* top = Find(*it);
            if (!top || !top->visible || !top->surface) continue;
            const Surface& s = *top->surface;
            // Uses the surface's own size, not the size of the window's rect, so memcpy cannot
            // read past the surface when the two differ.
            const ScreenRect drawn = Intersect(
                r, {top->rect.left, top->rect.top, top->rect.left + s.width, top->rect.top + s.height});
            if (IsEmpty(drawn)) continue;
            for (int y = drawn.top; y < drawn.bottom; ++y)
                std::memcpy(Row(y) + drawn.left, s.Row(y - top->rect.top) + (drawn.left - top->rect.left),
                            static_cast<size_t>(drawn.right - drawn.left) * 4);
        }
        Push(r);
    }

    uint32_t* Row(int y) { return composite_.data() + static_cast<size_t>(y) * width_; }

    // Sends part of composite_ as it stands, which is all an Expose needs. Where the formats
    // differ, the pixels in r are first converted into the image; otherwise the image already
    // points at composite_.
    void Push(ScreenRect r)
    {
        r = Intersect(r, {0, 0, width_, height_});
        if (gone_ || !image_ || IsEmpty(r)) return;
        if (!direct_)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const uint32_t p = Row(y)[x];
                    XPutPixel(image_, x, y,
                              Channel((p >> 16) & 0xFF, visual_->red_mask) | Channel((p >> 8) & 0xFF, visual_->green_mask) |
                                  Channel(p & 0xFF, visual_->blue_mask));
                }
        XPutImage(display_, target_, gc_, image_, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                  static_cast<unsigned>(r.bottom - r.top));
        XFlush(display_);
    }

    // Negative when there is no descriptor to watch or its writer has gone. It is not closed here.
    int endFd_;
    std::chrono::steady_clock::time_point start_;
    Display* display_ = nullptr;
    ::Window target_ = 0;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    GC gc_ = nullptr;
    XErrorHandler previousHandler_ = nullptr;
    int width_ = 1, height_ = 1;
    std::vector<uint32_t> composite_;   // the screen as our windows make it, 0x00RRGGBB
    std::vector<char> converted_;       // the same in the window's own pixel format, where it differs
    XImage* image_ = nullptr;
    bool direct_ = false;
    std::map<uint16_t, TopLevel> windows_;
    // Windows sent WM_CLOSE since the last end request, so that each gets it once per request.
    std::set<uint16_t> askedToClose_;
    // Never goes back to false: each later WaitEvent goes on closing whatever window is then on
    // top.
    bool endRequested_ = false;
    bool gone_ = false;
    bool resized_ = false;
    int pointerX_ = 0, pointerY_ = 0;
};

int RememberXError(Display*, XErrorEvent* error)
{
    if (Installed) Installed->NoteXError(*error);
    return 0;
}

}  // namespace

std::unique_ptr<Presentation> CreateEmbeddedPresentation(unsigned long window, int endFd, std::string& error)
{
    auto presentation = std::make_unique<EmbeddedPresentation>(endFd);
    if (!presentation->Open(window, error)) return nullptr;
    return presentation;
}

}  // namespace platform::sdl
