/*
 * Hands a surface's memory to the X server without converting it. For accepts a window only when
 * its pixels are laid out exactly like the surface's, and Put relies on that check. Put leaves its
 * requests in Xlib's buffer, so a batch of rectangles needs one Flush at its end.
 */
#include "platform/present/sdl/x11_surface_writer.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace platform::sdl {

// The display, window and visual belong to SDL's window; only gc is the writer's own to free.
struct X11SurfaceWriter::Target {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
};

namespace {

// Depth and storage differ: pixels of depth 24 may take 24 or 32 bits, and just the latter match
// one uint32_t per pixel.
bool HasThirtyTwoBitPixels(Display* display, int depth)
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth && formats[i].bits_per_pixel == 32) found = true;
    if (formats) XFree(formats);
    return found;
}

}  // namespace

std::unique_ptr<X11SurfaceWriter> X11SurfaceWriter::For(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto target = std::make_unique<Target>();
    target->display = info.info.x11.display;
    target->window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(target->display, target->window, &attributes)) return nullptr;
    const Visual* v = attributes.visual;
    const bool xrgb = v && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    // True when both sides are little-endian or both are big-endian; LSBFirst on a big-endian
    // machine gives true == false and is refused.
    const bool sameOrder = (ImageByteOrder(target->display) == LSBFirst) == (std::endian::native == std::endian::little);
    if (!xrgb || !sameOrder || !HasThirtyTwoBitPixels(target->display, attributes.depth)) return nullptr;
    target->visual = attributes.visual;
    target->depth = attributes.depth;
    // Made after the checks, so that the refusals above have nothing to free.
    target->gc = XCreateGC(target->display, target->window, 0, nullptr);
    if (!target->gc) return nullptr;
    return std::unique_ptr<X11SurfaceWriter>(new X11SurfaceWriter(std::move(target)));
}

X11SurfaceWriter::X11SurfaceWriter(std::unique_ptr<Target> target) : target_(std::move(target)) {}

X11SurfaceWriter::~X11SurfaceWriter()
{
    // Needs the connection still open, so the writer has to go before SDL closes the window's
    // display.
    XFreeGC(target_->display, target_->gc);
}

void X11SurfaceWriter::Put(const Surface& surface, const SDL_Rect& rect)
{
    // The image only describes the surface's memory; it is never copied or freed here.
    XImage* image = XCreateImage(target_->display, target_->visual, static_cast<unsigned>(target_->depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(surface.pixels.data())),
                                 static_cast<unsigned>(surface.width), static_cast<unsigned>(surface.height), 32,
                                 surface.width * 4);
    if (!image) return;
    // The same x and y serve as source and target, so the surface lies over the window from its
    // top left corner.
    XPutImage(target_->display, target_->window, target_->gc, image, rect.x, rect.y, rect.x, rect.y,
              static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
    // XDestroyImage would free data too, and that memory is the surface's.
    image->data = nullptr;
    XDestroyImage(image);
}

void X11SurfaceWriter::Flush()
{
    XFlush(target_->display);
}

}  // namespace platform::sdl
