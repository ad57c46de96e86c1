#include "platform/present/x11/x11_pixels.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/present/x11/notes_plan.h"
#include "platform/present/x11/x11_connection.h"

namespace platform::x11 {

namespace {

// Large enough for a cookie's bitmap in one put; a full-screen rectangle goes in strips.
constexpr size_t kSharedBytes = 1u << 20;
// A bitmap kept on the server for copies is at most this large (the server's memory, not ours).
constexpr size_t kMaxKeptBytes = size_t{64} << 20;

// An 8-bit channel placed into a visual's mask, however wide the mask is.
unsigned long Channel(uint32_t value, unsigned long mask)
{
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long scaled = bits <= 8 ? value >> (8 - bits) : static_cast<unsigned long>(value) << (bits - 8);
    return (scaled << shift) & mask;
}

}  // namespace

// A copy of a bitmap's pixels kept on the server, so that where the surface notes a copy of
// them the server repeats it with XCopyArea instead of being sent the same pixels again.
struct KeptBitmap {
    Pixmap pixmap = 0;
    uint64_t source = 0;            // the source's stamp
    int sourceX = 0, sourceY = 0;   // the source pixel at the pixmap's (0, 0)
    int width = 0, height = 0;

    // Whether the note's whole source rectangle is in here.
    bool Holds(const SurfaceNote& n) const
    {
        return pixmap && n.source == source && n.sourceX >= sourceX && n.sourceY >= sourceY &&
               n.sourceX + (n.right - n.left) <= sourceX + width && n.sourceY + (n.bottom - n.top) <= sourceY + height;
    }
};

struct PixelSink::State {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    bool native = false;          // the server keeps pixels as our surfaces do: 32-bit xRGB, our byte order
    XShmSegmentInfo shm{};
    bool shared = false;
    bool putPending = false;      // the server may still be reading the segment
    std::vector<char> converted;  // one rectangle in the window's own format, for other visuals
    KeptBitmap kept;
    std::vector<NoteStep> steps;

    ~State()
    {
        if (kept.pixmap) XFreePixmap(display, kept.pixmap);
        if (shared) {
            XShmDetach(display, &shm);
            XSync(display, False);
            shmdt(shm.shmaddr);
        }
        if (gc) XFreeGC(display, gc);
    }

    bool AttachSharedMemory()
    {
        int major = 0, minor = 0, opcode = 0, event = 0, error = 0;
        Bool pixmaps = False;
        // Asked by name first: Xlib's MIT-SHM calls complain on stderr where the server lacks it.
        if (!XQueryExtension(display, "MIT-SHM", &opcode, &event, &error) ||
            !XShmQueryVersion(display, &major, &minor, &pixmaps))
            return false;
        shm.shmid = shmget(IPC_PRIVATE, kSharedBytes, IPC_CREAT | 0600);
        if (shm.shmid < 0) return false;
        shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        bool attached = false;
        if (shm.shmaddr != reinterpret_cast<char*>(-1)) {
            shm.readOnly = True;
            // A server on another machine, or one that may not read our memory, refuses.
            ErrorTrap trap(display);
            XShmAttach(display, &shm);
            attached = trap.Succeeded();
        }
        // Marked for removal at once: it goes when both sides let go, also if we crash.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (!attached && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
        return attached;
    }

    // The rows of r in the window's format at out, each row bytesPerLine long.
    void Convert(const Surface& surface, const ScreenRect& r, char* out, int bytesPerLine, XImage* image)
    {
        for (int y = r.top; y < r.bottom; ++y) {
            char* row = out + static_cast<size_t>(y - r.top) * bytesPerLine;
            if (native) {
                surface.ReadSpan(y, r.left, r.right, reinterpret_cast<uint32_t*>(row));
                continue;
            }
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t p = surface.Row(y)[x];
                XPutPixel(image, x - r.left, y - r.top, PixelOf(p));
            }
        }
    }

    void PutShared(Drawable to, const Surface& surface, const ScreenRect& r, int toX, int toY)
    {
        const int width = r.right - r.left;
        const int rowsPerPut = std::max<int>(1, static_cast<int>(kSharedBytes / (static_cast<size_t>(width) * 4)));
        for (int top = r.top; top < r.bottom; top += rowsPerPut) {
            const ScreenRect strip{r.left, top, r.right, std::min(r.bottom, top + rowsPerPut)};
            XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, shm.shmaddr, &shm,
                                            static_cast<unsigned>(width), static_cast<unsigned>(strip.bottom - strip.top));
            if (!image) return;
            if (static_cast<size_t>(image->bytes_per_line) * image->height <= kSharedBytes) {
                if (putPending) XSync(display, False);
                Convert(surface, strip, image->data, image->bytes_per_line, image);
                XShmPutImage(display, to, gc, image, 0, 0, toX + strip.left, toY + strip.top,
                             static_cast<unsigned>(width), static_cast<unsigned>(strip.bottom - strip.top), False);
                putPending = true;
            }
            image->data = nullptr;   // the segment is ours, not the image's
            XDestroyImage(image);
        }
    }

    void PutPlain(Drawable to, const Surface& surface, const ScreenRect& r, int toX, int toY)
    {
        const unsigned width = static_cast<unsigned>(r.right - r.left), height = static_cast<unsigned>(r.bottom - r.top);
        XImage* image = nullptr;
        if (native) {
            // The image only describes the surface's memory; nothing is copied.
            image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(surface.Pixels().data())),
                                 static_cast<unsigned>(surface.width), static_cast<unsigned>(surface.height), 32,
                                 surface.width * 4);
            if (!image) return;
            XPutImage(display, to, gc, image, r.left, r.top, toX + r.left, toY + r.top, width, height);
        } else {
            image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, width, height, 32, 0);
            if (!image) return;
            converted.resize(static_cast<size_t>(image->bytes_per_line) * height);
            image->data = converted.data();
            Convert(surface, r, image->data, image->bytes_per_line, image);
            XPutImage(display, to, gc, image, 0, 0, toX + r.left, toY + r.top, width, height);
        }
        image->data = nullptr;
        XDestroyImage(image);
    }

    void Put(Drawable to, const Surface& surface, const ScreenRect& r, int toX, int toY)
    {
        if (shared) PutShared(to, surface, r, toX, toY);
        else PutPlain(to, surface, r, toX, toY);
    }

    unsigned long PixelOf(uint32_t p) const
    {
        if (native) return p;
        return Channel((p >> 16) & 0xFF, visual->red_mask) | Channel((p >> 8) & 0xFF, visual->green_mask) |
               Channel(p & 0xFF, visual->blue_mask);
    }

    // The note's pixels, which the surface shows whole, kept on the server in place of what was.
    bool Keep(const Surface& surface, const SurfaceNote& n)
    {
        const int width = n.right - n.left, height = n.bottom - n.top;
        if (static_cast<size_t>(width) * height * 4 > kMaxKeptBytes) return false;
        if (kept.pixmap) XFreePixmap(display, kept.pixmap);
        kept = {};
        ErrorTrap trap(display);   // the server may have no memory for it
        const Pixmap pixmap = XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                            static_cast<unsigned>(depth));
        if (!trap.Succeeded()) return false;
        Put(pixmap, surface, {n.left, n.top, n.right, n.bottom}, -n.left, -n.top);
        kept = {pixmap, n.source, n.sourceX, n.sourceY, width, height};
        return true;
    }

    // Shows r by repeating the surface's notes over it; false when only its pixels can.
    bool Repeat(const Surface& surface, const ScreenRect& r, int toX, int toY)
    {
        if (!PlanFromNotes(surface.Notes(), r, steps)) return false;
        // One bitmap is kept at a time: every copy is of it, or there is one copy of a new one.
        const SurfaceNote* keep = nullptr;
        size_t copies = 0;
        for (const NoteStep& step : steps) {
            if (step.note->kind != SurfaceNote::Kind::Copy) continue;
            ++copies;
            if (kept.Holds(*step.note)) continue;
            if (keep || !step.pixelsAreTheSource) return false;
            keep = step.note;
        }
        if (keep && (copies > 1 || !Keep(surface, *keep))) return false;
        for (const NoteStep& step : steps) {
            const ScreenRect& a = step.area;
            const auto width = static_cast<unsigned>(a.right - a.left), height = static_cast<unsigned>(a.bottom - a.top);
            const SurfaceNote& n = *step.note;
            if (n.kind == SurfaceNote::Kind::Fill) {
                XSetForeground(display, gc, PixelOf(n.pixel));
                XFillRectangle(display, window, gc, toX + a.left, toY + a.top, width, height);
                continue;
            }
            XCopyArea(display, kept.pixmap, window, gc, n.sourceX + (a.left - n.left) - kept.sourceX,
                      n.sourceY + (a.top - n.top) - kept.sourceY, width, height, toX + a.left, toY + a.top);
        }
        return true;
    }
};

std::unique_ptr<PixelSink> PixelSink::For(Display* display, ::Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual ||
        attributes.visual->c_class != TrueColor)
        return nullptr;
    auto state = std::make_unique<State>();
    state->display = display;
    state->window = window;
    state->visual = attributes.visual;
    state->depth = attributes.depth;
    const Visual* v = attributes.visual;
    int formats = 0;
    bool thirtyTwo = false;
    if (XPixmapFormatValues* list = XListPixmapFormats(display, &formats)) {
        for (int i = 0; i < formats; ++i)
            if (list[i].depth == attributes.depth && list[i].bits_per_pixel == 32) thirtyTwo = true;
        XFree(list);
    }
    const bool sameOrder = (ImageByteOrder(display) == LSBFirst) == (std::endian::native == std::endian::little);
    state->native = thirtyTwo && sameOrder && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    state->gc = XCreateGC(display, window, 0, nullptr);
    if (!state->gc) return nullptr;
    XSetGraphicsExposures(display, state->gc, False);
    state->shared = state->AttachSharedMemory();
    return std::unique_ptr<PixelSink>(new PixelSink(std::move(state)));
}

PixelSink::PixelSink(std::unique_ptr<State> state) : state_(std::move(state)) {}
PixelSink::~PixelSink() = default;

void PixelSink::Put(const Surface& surface, std::span<const ScreenRect> rects, int toX, int toY)
{
    for (const ScreenRect& c : rects) {
        const ScreenRect r{std::max(0, c.left), std::max(0, c.top), std::min(c.right, surface.width),
                           std::min(c.bottom, surface.height)};
        if (r.right <= r.left || r.bottom <= r.top) continue;
        if (!state_->Repeat(surface, r, toX, toY)) state_->Put(state_->window, surface, r, toX, toY);
    }
}

}  // namespace platform::x11
