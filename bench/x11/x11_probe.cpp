// Times what a user waits for, from outside the program, with the X server's own view:
//
//   x11_probe first-pixel -- CMD...     CMD started to the first green pixel on the screen
//   x11_probe window-visible -- CMD...  CMD started to a top-level window of CMD's that is
//                                       mostly white (a dialog painted)
//   x11_probe key-to-gone               a key pressed (XTest) to the topmost full-screen
//                                       window unmapped or destroyed
//   x11_probe green-box                 prints "box X0 Y0 X1 Y1" around the green pixels
//                                       (or "box none") and "corners black" or "corners lit"
//
// Each prints "pid N" (for the commands that start one); first-pixel also prints "mapped MS"
// when it saw the first window mapped and "cover MS" when the screen first showed black
// (or none); and then "<what> MS" or "<what> none" at its deadline (--timeout S, 20 s by
// default). A started program keeps
// running; the probe waits for it to end and then ends itself.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool IsGreen(unsigned long p)
{
    const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return g > 90 && r < 70 && b < 70;
}

bool IsWhite(unsigned long p) { return (p & 0xFFFFFF) == 0xFFFFFF; }

bool IsBlack(unsigned long p) { return (p & 0xFFFFFF) == 0; }

// The root window's pixels, read through shared memory where the server offers it.
class RootReader {
public:
    explicit RootReader(Display* display) : display_(display)
    {
        const int screen = DefaultScreen(display);
        root_ = RootWindow(display, screen);
        width_ = DisplayWidth(display, screen);
        height_ = DisplayHeight(display, screen);
        if (!XShmQueryExtension(display)) return;
        image_ = XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                                 ZPixmap, nullptr, &info_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        if (!image_) return;
        info_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height_, IPC_CREAT | 0600);
        info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
        info_.readOnly = False;
        XShmAttach(display, &info_);
        XSync(display, False);
        shmctl(info_.shmid, IPC_RMID, nullptr);   // gone with the last detach
        // Once before the clock starts: the first read and scan fault the memory in.
        Count(0, 0, width_, height_, IsGreen);
    }
    ~RootReader()
    {
        if (!image_) return;
        XShmDetach(display_, &info_);
        XDestroyImage(image_);
        shmdt(info_.shmaddr);
    }

    // Calls visit(x, y, pixel) for every pixel within the rectangle, clipped to the screen.
    template <typename Visit>
    void Scan(int left, int top, int right, int bottom, Visit visit)
    {
        left = std::max(left, 0), top = std::max(top, 0);
        right = std::min(right, width_), bottom = std::min(bottom, height_);
        if (right <= left || bottom <= top) return;
        XImage* image = image_;
        if (image) XShmGetImage(display_, root_, image, 0, 0, AllPlanes);
        else image = XGetImage(display_, root_, left, top, static_cast<unsigned>(right - left),
                               static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        if (!image) return;
        const int offsetX = image_ ? 0 : left, offsetY = image_ ? 0 : top;
        for (int y = top; y < bottom; ++y) {
            if (image->bits_per_pixel == 32) {
                // The common case read straight from the image: a scan must be quick next to a frame.
                const auto* row = reinterpret_cast<const uint32_t*>(image->data + size_t(y - offsetY) * image->bytes_per_line);
                for (int x = left; x < right; ++x) visit(x, y, row[x - offsetX]);
            } else {
                for (int x = left; x < right; ++x) visit(x, y, static_cast<uint32_t>(XGetPixel(image, x - offsetX, y - offsetY)));
            }
        }
        if (!image_) XDestroyImage(image);
    }
    template <typename Visit>
    void Scan(Visit visit) { Scan(0, 0, width_, height_, visit); }

    // How many pixels within the rectangle pass the test.
    template <typename Test>
    long Count(int left, int top, int right, int bottom, Test test)
    {
        long hits = 0;
        Scan(left, top, right, bottom, [&](int, int, uint32_t p) { hits += test(p); });
        return hits;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    Display* display_;
    ::Window root_ = 0;
    int width_ = 0, height_ = 0;
    XShmSegmentInfo info_{};
    XImage* image_ = nullptr;
};

pid_t Start(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::fprintf(stderr, "x11_probe: cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return pid;
}

// Waits for the next X event until the deadline; false when none came in time.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
    XNextEvent(display, &event);
    return true;
}

void Report(const char* what, bool found, double ms)
{
    if (found) std::printf("%s %.1f\n", what, ms);
    else std::printf("%s none\n", what);
    std::fflush(stdout);
}

// Looks at the screen as soon as any top-level window is mapped, until the test holds.
int FirstPixel(Display* display, char** command, double timeout)
{
    RootReader reader(display);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    const pid_t pid = Start(command);
    std::printf("pid %d\n", pid);
    std::fflush(stdout);
    bool mapped = false, covered = false, found = false;
    while (!found && Clock::now() < deadline) {
        XEvent event;
        if (!mapped) {
            if (!NextEvent(display, event, deadline)) break;
            mapped = event.type == MapNotify;
            if (mapped) Report("mapped", true, MsSince(start));
            continue;
        }
        while (XPending(display)) XNextEvent(display, &event);
        long green = 0, black = 0;
        reader.Scan([&](int, int, uint32_t p) {
            green += IsGreen(p);
            black += IsBlack(p);
        });
        found = green > 0;
        // The saver's black cover: nine tenths of the screen black (the cookie may be there already).
        if (!covered && (found || black * 10 >= static_cast<long>(reader.Width()) * reader.Height() * 9)) {
            covered = true;
            Report("cover", true, MsSince(start));
        }
    }
    if (!covered) Report("cover", false, 0);
    Report("first-pixel", found, MsSince(start));
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}

// A top-level window of the program's, mapped and painted mostly white.
int WindowVisible(Display* display, char** command, double timeout)
{
    RootReader reader(display);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    const pid_t pid = Start(command);
    std::printf("pid %d\n", pid);
    std::fflush(stdout);
    ::Window shown = 0;
    bool found = false;
    while (!found && Clock::now() < deadline) {
        XEvent event;
        if (!shown) {
            if (!NextEvent(display, event, deadline)) break;
            if (event.type == MapNotify && !event.xmap.override_redirect) shown = event.xmap.window;
            continue;
        }
        while (XPending(display)) XNextEvent(display, &event);
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, shown, &a)) break;
        const long white = reader.Count(a.x, a.y, a.x + a.width, a.y + a.height, IsWhite);
        found = white * 5 >= static_cast<long>(a.width) * a.height * 2;
    }
    Report("visible", found, MsSince(start));
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}

::Window TopmostFullScreenWindow(Display* display)
{
    const int screen = DefaultScreen(display);
    ::Window rootBack, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &rootBack, &parent, &children, &count)) return 0;
    ::Window found = 0;
    for (unsigned i = count; i-- > 0 && !found;) {   // top of the stack first
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.x <= 0 && a.y <= 0 &&
            a.x + a.width >= DisplayWidth(display, screen) && a.y + a.height >= DisplayHeight(display, screen))
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

int KeyToGone(Display* display, double timeout)
{
    const ::Window target = TopmostFullScreenWindow(display);
    if (!target) {
        std::fprintf(stderr, "x11_probe: no full-screen window is shown\n");
        return 1;
    }
    XSelectInput(display, target, StructureNotifyMask);
    XSync(display, False);
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
    bool gone = false;
    XEvent event;
    while (!gone && NextEvent(display, event, deadline))
        gone = (event.type == UnmapNotify && event.xunmap.window == target) ||
               (event.type == DestroyNotify && event.xdestroywindow.window == target);
    Report("gone", gone, MsSince(start));
    return 0;
}

int GreenBox(Display* display)
{
    RootReader reader(display);
    int x0 = reader.Width(), y0 = reader.Height(), x1 = 0, y1 = 0;
    reader.Scan([&](int x, int y, uint32_t p) {
        if (!IsGreen(p)) return;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    });
    if (x1 > x0) std::printf("box %d %d %d %d\n", x0, y0, x1, y1);
    else std::printf("box none\n");
    const int w = reader.Width(), h = reader.Height();
    const long black = reader.Count(0, 0, 1, 1, IsBlack) + reader.Count(w - 1, h - 1, w, h, IsBlack);
    std::printf("corners %s\n", black == 2 ? "black" : "lit");
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: x11_probe [--timeout S] first-pixel|window-visible -- CMD... | key-to-gone | green-box\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    double timeout = 20;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--timeout") == 0) {
        timeout = std::atof(argv[i + 1]);
        i += 2;
    }
    if (i >= argc || timeout <= 0) return Usage();
    const std::string what = argv[i++];
    const bool withCommand = what == "first-pixel" || what == "window-visible";
    if (withCommand && (i + 1 >= argc || std::strcmp(argv[i], "--") != 0)) return Usage();
    if (!withCommand && ((what != "key-to-gone" && what != "green-box") || i != argc)) return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_probe: cannot open display %s\n", XDisplayName(nullptr));
        return 1;
    }
    if (what == "first-pixel") return FirstPixel(display, argv + i + 1, timeout);
    if (what == "window-visible") return WindowVisible(display, argv + i + 1, timeout);
    if (what == "green-box") return GreenBox(display);
    return KeyToGone(display, timeout);
}
