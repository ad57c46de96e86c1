#include "platform/present/x11/x11_presentation.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/present/x11/real_clock.h"
#include "platform/present/x11/x11_connection.h"
#include "platform/present/x11/x11_cursors.h"
#include "platform/present/x11/x11_events.h"
#include "platform/present/x11/x11_monitors.h"
#include "platform/present/x11/x11_pixels.h"
#include "platform/present/x11/x11_window_properties.h"

namespace platform::x11 {

namespace {

// A grab fails while another client holds one; it is asked for again this often until held.
constexpr uint32_t kGrabRetryMs = 20;
// After this long without the grab, one line on stderr says so; the retries go on.
constexpr uint32_t kGrabPatienceMs = 2000;
// A wait that ran out with nothing less than this long ago answers a look without waiting
// (the window system's check for input before a timer's message) in place of two reads of
// the connection; whatever came since, the next wait finds.
constexpr uint32_t kFreshEmptyWaitMs = 2;

constexpr long kInputEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// StructureNotifyMask brings the map, reparent, configure and destroy notices that TakeXEvents
// acts on. Without it mapped would stay false for managed windows, and they would not get the
// focus.
constexpr long kWindowEvents = kInputEvents | EnterWindowMask | ExposureMask | StructureNotifyMask | FocusChangeMask;

// The record of one program window. xwindow goes back to 0 when another client destroys the
// window; the record then stays until DestroyTopLevel, and the methods that talk to the server
// check for 0 first.
struct TopLevel {
    ::Window xwindow = 0;
    std::vector<::Window> covers;   // the saver's black windows over the other monitors
    TopLevelStyle style;
    ScreenRect rect;                // program coordinates
    bool overrideRedirect = false;  // the saver and what shows over it: no manager in between
    // What the program asked for, set as soon as ShowTopLevel is called.
    bool visible = false;
    // Whether the window is known to be mapped. The focus waits for this, because XSetInputFocus
    // on a window that is not viewable is a BadMatch error.
    bool mapped = false;
    // Null when the visual is not true colour; Present then draws nothing.
    std::unique_ptr<PixelSink> pixels;
};

class X11Presentation final : public Presentation {
public:
    X11Presentation() = default;

    // The X server frees what is left when we are gone; closing the display here would
    // only wait on a server that may be gone.
    ~X11Presentation() override = default;

    bool Open(std::string& error)
    {
        display_ = OpenDisplay(error);
        if (!display_) return false;
        root_ = DefaultRootWindow(display_);
        monitors_ = Monitors(display_);
        // One round trip for all three.
        char* names[] = {const_cast<char*>("WM_PROTOCOLS"), const_cast<char*>("WM_DELETE_WINDOW"),
                         const_cast<char*>("WM_COMMAND")};
        Atom atoms[3] = {};
        XInternAtoms(display_, names, 3, False, atoms);
        atoms_.protocols = atoms[0];
        atoms_.deleteWindow = atoms[1];
        atoms_.command = atoms[2];
        // A held key repeats as presses alone, which tells a repeat from a new press.
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(display_, True, &detectable);
        context_.windows = &roles_;
        context_.atoms = atoms_;
        context_.primary = monitors_.front();
        context_.typedKeysym = [this](unsigned keycode, unsigned state) {
            unsigned int consumed = 0;
            KeySym keysym = NoSymbol;
            XkbLookupKeySym(display_, static_cast<KeyCode>(keycode), state, &consumed, &keysym);
            return static_cast<unsigned long>(keysym);
        };
        context_.unshiftedKeysym = [this](unsigned keycode, unsigned state) {
            return static_cast<unsigned long>(
                XkbKeycodeToKeysym(display_, static_cast<KeyCode>(keycode), static_cast<int>(XkbGroupForCoreState(state)), 0));
        };
        return true;
    }

    // The program sees the primary monitor as its whole screen, however large the X root is. With
    // monitors at 0..1920 and 1920..3840, the width is 1920.
    int ScreenWidth() override { return Primary().right - Primary().left; }
    int ScreenHeight() override { return Primary().bottom - Primary().top; }

    uint32_t NowMs() override
    {
        return clock_.NowMs();
    }

    bool WaitEvent(RawEvent& event, uint32_t timeoutMs) override
    {
        const uint32_t start = NowMs();
        for (;;) {
            TakeXEvents();
            RetryGrab();
            if (!pending_.empty()) {
                event = pending_.front();
                pending_.pop_front();
                return true;
            }
            const uint32_t waited = NowMs() - start;
            int wait = timeoutMs == UINT32_MAX ? -1
                                               : static_cast<int>(std::min<uint32_t>(timeoutMs - std::min(waited, timeoutMs), 1u << 30));
            // Until the grab is held the wait is cut short to ask again; a whole wait that
            // saw nothing is the end, with no second look.
            const bool whole = !GrabWanted() || (wait >= 0 && wait <= static_cast<int>(kGrabRetryMs));
            if (!whole) wait = kGrabRetryMs;
            if (wait == 0 && emptyWaitEnded_ && NowMs() - emptyWaitEndedAt_ < kFreshEmptyWaitMs) return false;
            const bool woken = AwaitEvents(display_, wait);
            emptyWaitEnded_ = !woken && wait != 0;
            if (emptyWaitEnded_) emptyWaitEndedAt_ = NowMs();
            if (!woken && whole) return false;
        }
    }

    void CreateTopLevel(uint16_t window, const ScreenRect& rect, const TopLevelStyle& style) override
    {
        TopLevel& top = windows_[window];
        top.style = style;
        // A manager stacks its windows by its own rules and could leave a dialog beneath the
        // saver. So what the saver owns, directly or through a chain of owners, goes without a
        // manager too, as does a topmost window created while a saver shows. The choice is made
        // here once and holds for the window's life.
        top.overrideRedirect = style.fullScreenSaver || OwnedByOverrideRedirect(style.owner) ||
                               (style.topMost && SaverShowing());
        const ScreenRect& primary = Primary();
        // Program coordinates, so the saver starts at 0,0 even where the primary monitor does not.
        // The primary corner is added when the window is made: with that monitor at 1920,0 the
        // saver lands at root 1920,0.
        top.rect = style.fullScreenSaver ? ScreenRect{0, 0, ScreenWidth(), ScreenHeight()} : rect;
        // X refuses windows of zero width or height with BadValue, so an empty or inverted
        // rectangle becomes one pixel.
        const int width = std::max(1, top.rect.right - top.rect.left), height = std::max(1, top.rect.bottom - top.rect.top);
        top.xwindow = MakeWindow(primary.left + top.rect.left, primary.top + top.rect.top, width, height, top.overrideRedirect,
                                 style.fullScreenSaver);
        roles_[top.xwindow] = WindowRole{window};
        WindowDescription description;
        description.title = style.title;
        description.owner = OwnerWindow(style.owner);
        description.topMost = style.topMost;
        description.width = width;
        description.height = height;
        DescribeWindow(display_, top.xwindow, description);
        if (style.fullScreenSaver) {
            // Starts at 1 because monitor 0 is the primary, which the saver's own window fills.
            for (size_t i = 1; i < monitors_.size(); ++i) {
                const ScreenRect& m = monitors_[i];
                const ::Window cover = MakeWindow(m.left, m.top, m.right - m.left, m.bottom - m.top, true, true);
                DescribeWindow(display_, cover, description);
                top.covers.push_back(cover);
                // A cover carries the saver's id, so its events can be traced to the saver. The
                // flag keeps Locate and WindowMapped from treating its place or its mapping as the
                // saver's own.
                roles_[cover] = WindowRole{window, true};
            }
        }
        top.pixels = PixelSink::For(display_, top.xwindow);
    }

    void DestroyTopLevel(uint16_t window) override
    {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        TopLevel& top = it->second;
        // The grab is released while its window still exists, and grabOwner_ is cleared so that
        // RetryGrab does not go on asking for it.
        if (grabOwner_ == window) Ungrab();
        // The sink draws into this window, so it goes before the window does.
        top.pixels.reset();
        // Forgotten first: the DestroyNotify that follows is then not taken for someone else's doing.
        for (::Window cover : top.covers) Destroy(cover);
        if (top.xwindow) Destroy(top.xwindow);
        windows_.erase(it);
        XFlush(display_);
    }

    void MoveTopLevel(uint16_t window, const ScreenRect& rect) override
    {
        TopLevel* top = Find(window);
        if (!top || top->style.fullScreenSaver || !top->xwindow) return;
        const int width = std::max(1, rect.right - rect.left), height = std::max(1, rect.bottom - rect.top);
        // The size hints change before the resize request, so that a manager which honours a fixed
        // size does not hold the window to the old one.
        if (width != top->rect.right - top->rect.left || height != top->rect.bottom - top->rect.top)
            FixWindowSize(display_, top->xwindow, width, height);
        top->rect = rect;
        // NextRequest is the serial that the very next request will carry. This line must stand
        // directly before XMoveResizeWindow, since any request put between them would take that
        // serial.
        roles_[top->xwindow].configureSerial = NextRequest(display_);
        XMoveResizeWindow(display_, top->xwindow, Primary().left + rect.left, Primary().top + rect.top,
                          static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(display_);
    }

    // Asking for the state the window already has does nothing. For a managed window, showing is
    // only a request; the focus follows in WindowMapped when the server reports it mapped.
    void ShowTopLevel(uint16_t window, bool visible) override
    {
        TopLevel* top = Find(window);
        if (!top || top->visible == visible || !top->xwindow) return;
        top->visible = visible;
        if (!visible) {
            // The saver's end: the grab goes with its window, at once.
            if (grabOwner_ == window) Ungrab();
            for (::Window cover : top->covers) XUnmapWindow(display_, cover);
            XUnmapWindow(display_, top->xwindow);
            top->mapped = false;
            XFlush(display_);
            return;
        }
        // The covers are raised first and the main window last, so the main window ends up above
        // them.
        for (::Window cover : top->covers) XMapRaised(display_, cover);
        XMapRaised(display_, top->xwindow);
        StackOurWindows();
        if (top->overrideRedirect) {
            // Nobody manages these: they are viewable as soon as the server has mapped them.
            top->mapped = true;
            if (window == active_ || top->style.fullScreenSaver) Focus(*top);
        }
        // Runs after the mapping because the server refuses a grab on a window that is not
        // viewable. A refusal here is not final: grabOwner_ is set, so WaitEvent keeps trying.
        if (top->style.fullScreenSaver) {
            grabOwner_ = window;
            grabSince_ = NowMs();
            RetryGrab();
            // The pointer stands somewhere as the saver appears: tell the window system.
            RawEvent move;
            move.kind = RawEventKind::PointerMove;
            GetPointer(move.x, move.y);
            move.window = window;
            pending_.push_back(move);
        }
        XFlush(display_);
    }

    void SetZOrder(std::span<const uint16_t> topmostFirst) override
    {
        // An unchanged order sends nothing, which spares the server and the manager a needless
        // restack.
        if (std::equal(topmostFirst.begin(), topmostFirst.end(), zOrder_.begin(), zOrder_.end())) return;
        zOrder_.assign(topmostFirst.begin(), topmostFirst.end());
        StackOurWindows();
        XFlush(display_);
    }

    void SetTopLevelTitle(uint16_t window, const std::string& title) override
    {
        TopLevel* top = Find(window);
        if (!top || !top->xwindow) return;
        SetWindowTitle(display_, top->xwindow, title);
        XFlush(display_);
    }

    // Remembers the window even when it cannot take the focus yet. A window activated before it is
    // mapped gets the focus from ShowTopLevel or WindowMapped.
    void ActivateTopLevel(uint16_t window) override
    {
        active_ = window;
        TopLevel* top = Find(window);
        if (top && top->mapped) Focus(*top);
        XFlush(display_);
    }

    void Present(uint16_t window, const Surface& surface, std::span<const ScreenRect> changed) override
    {
        TopLevel* top = Find(window);
        if (!top || !top->visible || !top->pixels || changed.empty()) return;
        top->pixels->Put(surface, changed);
    }

    void GetPointer(int& x, int& y) override
    {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        XQueryPointer(display_, root_, &root, &child, &rootX, &rootY, &winX, &winY, &mask);
        // ToScreen reads the monitor list from the context, so the list must first match whether a
        // saver shows now.
        RefreshSaverMonitors();
        ToScreen(context_, rootX, rootY, x, y);
    }

    // While a saver shows, the pointer stays on the monitor it is on; the program counts
    // from that monitor's corner there.
    void SetPointer(int x, int y) override
    {
        ScreenRect monitor = Primary();
        if (SaverShowing()) {
            ::Window root = 0, child = 0;
            int rootX = 0, rootY = 0, winX = 0, winY = 0;
            unsigned int mask = 0;
            XQueryPointer(display_, root_, &root, &child, &rootX, &rootY, &winX, &winY, &mask);
            for (const ScreenRect& m : monitors_)
                if (rootX >= m.left && rootX < m.right && rootY >= m.top && rootY < m.bottom) monitor = m;
        }
        // Keeps the target on the chosen monitor; right and bottom lie just outside it, hence the
        // minus one. On a monitor spanning 1920..3840, x = 10 goes to root 1930, and x = 5000
        // stops at 3839.
        const int toX = std::clamp(monitor.left + x, monitor.left, monitor.right - 1);
        const int toY = std::clamp(monitor.top + y, monitor.top, monitor.bottom - 1);
        XWarpPointer(display_, None, root_, 0, 0, 0, 0, toX, toY);
        XFlush(display_);
    }

    void Beep() override
    {
        XBell(display_, 0);
        XFlush(display_);
    }

    void SetPointerShape(PointerShape shape) override
    {
        if (shape == shape_) return;
        shape_ = shape;
        const Cursor cursor = CursorFor(shape);
        for (auto& [id, top] : windows_) {
            if (top.xwindow) XDefineCursor(display_, top.xwindow, cursor);
            for (::Window cover : top.covers) XDefineCursor(display_, cover, cursor);
        }
        // During an active grab the server shows the cursor given with the grab, not the window's.
        // The mask has to be passed again because this call replaces it along with the cursor.
        if (pointerGrabbed_) XChangeActivePointerGrab(display_, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, cursor, CurrentTime);
        XFlush(display_);
    }

private:
    const ScreenRect& Primary() const { return monitors_.front(); }

    // The pointer stays good while other windows come and go, since std::map does not move its
    // elements; it ends when this window is erased.
    TopLevel* Find(uint16_t window)
    {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : &it->second;
    }

    // Goes by visible, so it turns true as soon as ShowTopLevel sets the flag, without waiting for
    // the server. A saver that is created but not yet shown does not count.
    bool SaverShowing() const
    {
        for (const auto& [id, top] : windows_)
            if (top.style.fullScreenSaver && top.visible) return true;
        return false;
    }

    bool OwnedByOverrideRedirect(uint16_t owner) const
    {
        auto it = windows_.find(owner);
        return it != windows_.end() && it->second.overrideRedirect;
    }

    ::Window OwnerWindow(uint16_t owner) const
    {
        auto it = windows_.find(owner);
        return it == windows_.end() ? 0 : it->second.xwindow;
    }

    ::Window MakeWindow(int x, int y, int width, int height, bool overrideRedirect, bool black)
    {
        XSetWindowAttributes attributes{};
        unsigned long mask = CWEventMask | CWOverrideRedirect | CWCursor;
        attributes.event_mask = kWindowEvents | (overrideRedirect ? VisibilityChangeMask : 0);
        attributes.override_redirect = overrideRedirect ? True : False;
        // New windows start with the current shape, so SetPointerShape needs to touch just those
        // that already exist.
        attributes.cursor = CursorFor(shape_);
        // The saver's windows are black from their first moment; others keep what is
        // there until our pixels arrive, which avoids a flash of the background.
        if (black) {
            attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
            mask |= CWBackPixel;
        } else {
            attributes.background_pixmap = None;
            mask |= CWBackPixmap;
        }
        return XCreateWindow(display_, root_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                             CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    }

    void Destroy(::Window xwindow)
    {
        // Must come before the DestroyNotify is read: DestroyedOutside finds no role for the
        // window and returns, where otherwise it could end the program.
        roles_.erase(xwindow);
        XDestroyWindow(display_, xwindow);
    }

    // Makes each cursor on first use and keeps it for reuse; 0 means not made yet. The enum value
    // is the index into cursors_, so a shape beyond its four places needs a larger array.
    Cursor CursorFor(PointerShape shape)
    {
        Cursor& cursor = cursors_[static_cast<int>(shape)];
        if (!cursor) cursor = MakeCursor(display_, shape);
        return cursor;
    }

    void Focus(const TopLevel& top)
    {
        XSetInputFocus(display_, top.xwindow, RevertToParent, CurrentTime);
    }

    // Our windows in the window system's order: those without a manager raised over
    // everything, bottom first; the managed ones restacked among themselves, the
    // topmost raised.
    void StackOurWindows()
    {
        std::vector<::Window> managed;
        std::vector<const TopLevel*> unmanaged;
        // zOrder_ runs from topmost to bottom, and both lists keep that order. Ids that are
        // unknown, hidden or without an X window are passed over.
        for (uint16_t id : zOrder_) {
            const TopLevel* top = Find(id);
            if (!top || !top->visible || !top->xwindow) continue;
            if (top->overrideRedirect) unmanaged.push_back(top);
            else managed.push_back(top->xwindow);
        }
        if (!managed.empty()) {
            XRaiseWindow(display_, managed.front());
            // XRestackWindows leaves the first window where it is and puts each next one beneath
            // the one before, so the front window has to be raised first.
            XRestackWindows(display_, managed.data(), static_cast<int>(managed.size()));
        }
        // Each raise goes to the very top, so the last one wins. For the order 5, 4 the loop
        // raises 4 and then 5, which leaves 5 on top.
        for (auto it = unmanaged.rbegin(); it != unmanaged.rend(); ++it) {
            for (::Window cover : (*it)->covers) XRaiseWindow(display_, cover);
            XRaiseWindow(display_, (*it)->xwindow);
        }
    }

    // Something covers a saver window: raise ours again, unless only our own windows are above.
    void KeepSaverOnTop()
    {
        ::Window rootReturn = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) return;
        // From the bottom up, anything after our first unmanaged window lies above it. For saver,
        // own dialog, foreign panel the panel triggers a restack; for foreign panel, saver, own
        // dialog nothing happens. Restacking in the second case too could feed itself, since
        // raising windows brings new visibility notices.
        bool ourSeen = false, foreignAbove = false;
        for (unsigned int i = 0; i < count; ++i) {   // bottom first
            const auto role = roles_.find(children[i]);
            const bool ours = role != roles_.end();
            if (ours) {
                const TopLevel* top = Find(role->second.topLevel);
                if (top && top->overrideRedirect && top->visible) ourSeen = true;
            } else if (ourSeen) {
                XWindowAttributes attributes;
                // Unmapped windows are in the tree as well but cover nothing, so they must not
                // cause a restack.
                if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
                    foreignAbove = true;
            }
        }
        if (children) XFree(children);
        if (foreignAbove) StackOurWindows();
    }

    // True while the window that should hold the grab is visible and the keyboard or the pointer
    // is still missing.
    bool GrabWanted()
    {
        const TopLevel* top = Find(grabOwner_);
        return top && top->visible && (!keyboardGrabbed_ || !pointerGrabbed_);
    }

    // Asks separately for each of the two, so one already held is kept while the other is retried.
    // Called on every turn of WaitEvent's loop, and cheap there once both are held.
    void RetryGrab()
    {
        if (!GrabWanted()) return;
        const TopLevel& top = *Find(grabOwner_);
        if (!keyboardGrabbed_)
            keyboardGrabbed_ = XGrabKeyboard(display_, top.xwindow, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                               GrabSuccess;
        if (!pointerGrabbed_)
            pointerGrabbed_ = XGrabPointer(display_, top.xwindow, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                           GrabModeAsync, GrabModeAsync, None, CursorFor(shape_), CurrentTime) == GrabSuccess;
        // grabWarned_ is not reset, so the message appears at most once in the life of this
        // object.
        if ((!keyboardGrabbed_ || !pointerGrabbed_) && !grabWarned_ && NowMs() - grabSince_ > kGrabPatienceMs) {
            std::fprintf(stderr, "quoravel: another program holds the %s; the saver keeps asking for it\n",
                         keyboardGrabbed_ ? "pointer" : "keyboard");
            grabWarned_ = true;
        }
    }

    void Ungrab()
    {
        if (keyboardGrabbed_) XUngrabKeyboard(display_, CurrentTime);
        if (pointerGrabbed_) XUngrabPointer(display_, CurrentTime);
        keyboardGrabbed_ = pointerGrabbed_ = false;
        grabOwner_ = 0;
    }

    void RefreshSaverMonitors()
    {
        // The span points into monitors_ without copying; that holds because the list stays as
        // Open read it. Empty means no saver shows.
        context_.saverMonitors = SaverShowing() ? std::span<const ScreenRect>(monitors_) : std::span<const ScreenRect>();
    }

    // Where a window of ours is on the screen, asked of the server: inside a manager's frame
    // its own notices give only its place in the frame.
    void Locate(::Window xwindow)
    {
        auto role = roles_.find(xwindow);
        if (role == roles_.end() || role->second.cover) return;
        int x = 0, y = 0;
        ::Window child = 0, rootReturn = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        int relX = 0, relY = 0;
        // The window may vanish between its event and these requests. The trap takes the resulting
        // X error, and no Moved event is sent then.
        ErrorTrap trap(display_);
        XTranslateCoordinates(display_, xwindow, root_, 0, 0, &x, &y, &child);
        XGetGeometry(display_, xwindow, &rootReturn, &relX, &relY, &width, &height, &border, &depth);
        if (!trap.Succeeded()) return;
        RawEvent moved;
        moved.kind = RawEventKind::Moved;
        moved.window = role->second.topLevel;
        // Back to program coordinates: with the primary corner at 1920,0, a 300 by 200 window at
        // root 2020,50 is reported as 100,50,400,250.
        moved.rect = {x - Primary().left, y - Primary().top, x - Primary().left + static_cast<int>(width),
                      y - Primary().top + static_cast<int>(height)};
        pending_.push_back(moved);
    }

    // A frame's moves reach only the frame, and a manager that starts or restarts may
    // place its frame after it took our window in: so every window between ours and the
    // root tells us when it moves (each client chooses what it hears of a window).
    void WatchAncestors(::Window xwindow)
    {
        ErrorTrap trap(display_);
        ::Window at = xwindow;
        for (;;) {
            ::Window rootReturn = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display_, at, &rootReturn, &parent, &children, &count)) break;
            if (children) XFree(children);
            // A window directly under the root has no frame, so the walk ends with nothing
            // recorded.
            if (!parent || parent == root_) break;
            XSelectInput(display_, parent, StructureNotifyMask);
            ancestors_[parent] = xwindow;
            at = parent;
        }
    }

    // True when the event was about a frame around one of our windows.
    bool TakeAncestorEvent(const XEvent& e)
    {
        auto ancestor = ancestors_.find(e.xany.window);
        if (ancestor == ancestors_.end()) return false;
        // Copied out because the cases below may erase the entry or add others, and either can
        // invalidate the iterator.
        const ::Window ours = ancestor->second;
        switch (e.type) {
        case DestroyNotify: ancestors_.erase(ancestor); break;
        case ReparentNotify: WatchAncestors(ours); Locate(ours); break;
        // After our window is destroyed its frame may still report moves; Locate then finds no
        // role and sends nothing.
        case ConfigureNotify: Locate(ours); break;
        default: break;
        }
        // Whatever its type, an event on a frame stops here, so TranslateXEvent does not see
        // windows that are not ours.
        return true;
    }

    void WindowMapped(::Window xwindow)
    {
        auto role = roles_.find(xwindow);
        if (role == roles_.end() || role->second.cover) return;
        TopLevel* top = Find(role->second.topLevel);
        // The program may have hidden the window before this notice arrived; it must not count as
        // mapped then.
        if (!top || !top->visible) return;
        top->mapped = true;
        if (role->second.topLevel == active_) Focus(*top);
        if (!top->overrideRedirect) Locate(xwindow);
    }

    // Without its main window (or a monitor's cover) the program cannot go on in any way a
    // user could see; an owned window is closed as its owner would close it.
    void DestroyedOutside(::Window xwindow)
    {
        auto role = roles_.find(xwindow);
        if (role == roles_.end()) return;
        // A copy, since the entry is erased on the next line and its fields are still needed
        // below.
        const WindowRole destroyed = role->second;
        roles_.erase(role);
        TopLevel* top = Find(destroyed.topLevel);
        if (!top) return;
        if (destroyed.cover || !top->style.owner) {
            std::fputs("quoravel: a window of ours was destroyed by another program\n", stderr);
            // _Exit leaves at once without running destructors or exit handlers.
            std::_Exit(1);
        }
        // With xwindow at 0, later calls for this id send nothing to the dead window. The record
        // itself waits for DestroyTopLevel, which the program calls when it handles the Close
        // event below.
        top->xwindow = 0;
        top->pixels.reset();
        top->visible = top->mapped = false;
        RawEvent close;
        close.kind = RawEventKind::Close;
        close.window = destroyed.topLevel;
        pending_.push_back(close);
    }

    // What Xlib has read already; AwaitEvents reads the socket.
    void TakeXEvents()
    {
        while (XEventsQueued(display_, QueuedAlready) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (TakeAncestorEvent(e)) continue;
            RefreshSaverMonitors();
            XTranslation t = TranslateXEvent(e, context_, keysDown_);
            pending_.insert(pending_.end(), t.events.begin(), t.events.end());
            switch (t.action) {
            case XAction::Nothing: break;
            case XAction::Locate:
                if (e.type == ReparentNotify) {
                    auto role = roles_.find(e.xreparent.window);
                    if (role != roles_.end()) role->second.reparented = e.xreparent.parent != root_;
                    WatchAncestors(e.xreparent.window);
                }
                Locate(t.window);
                break;
            case XAction::Mapped: WindowMapped(t.window); break;
            case XAction::DestroyedOutside: DestroyedOutside(t.window); break;
            case XAction::Obscured: KeepSaverOnTop(); break;
            case XAction::KeymapChanged: XRefreshKeyboardMapping(&e.xmapping); break;
            }
        }
    }

    RealClock clock_;
    Display* display_ = nullptr;
    ::Window root_ = 0;
    std::vector<ScreenRect> monitors_;   // root coordinates, primary first
    Atoms atoms_;
    XEventContext context_;
    std::map<uint16_t, TopLevel> windows_;
    std::unordered_map<::Window, WindowRole> roles_;
    std::unordered_map<::Window, ::Window> ancestors_;   // frames around our windows, to our window
    std::vector<uint16_t> zOrder_;
    std::deque<RawEvent> pending_;
    KeysDown keysDown_;
    uint16_t active_ = 0;
    PointerShape shape_ = PointerShape::Arrow;
    Cursor cursors_[4] = {0, 0, 0, 0};
    uint16_t grabOwner_ = 0;
    bool keyboardGrabbed_ = false, pointerGrabbed_ = false, grabWarned_ = false;
    uint32_t grabSince_ = 0;
    bool emptyWaitEnded_ = false;   // the last wait ran out with nothing, at emptyWaitEndedAt_
    uint32_t emptyWaitEndedAt_ = 0;
};

}  // namespace

// Returns null when the display cannot be opened, with the reason left in error by OpenDisplay. On
// success no window exists yet.
std::unique_ptr<Presentation> CreateX11Presentation(std::string& error)
{
    auto presentation = std::make_unique<X11Presentation>();
    if (!presentation->Open(error)) return nullptr;
    return presentation;
}

}  // namespace platform::x11
