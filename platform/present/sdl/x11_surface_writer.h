// Shows a surface's changed rectangles in a window's X window straight from the surface's
// own pixels, so that no second full-screen frame is kept for the display.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/gdi/surface.h"

namespace platform::sdl {

class X11SurfaceWriter {
public:
    // Null unless the window is an X window whose pixels are 32-bit xRGB in this machine's
    // byte order, as our surfaces are; the caller then uses SDL's framebuffer.
    static std::unique_ptr<X11SurfaceWriter> For(SDL_Window* window);
    ~X11SurfaceWriter();
    X11SurfaceWriter(const X11SurfaceWriter&) = delete;
    X11SurfaceWriter& operator=(const X11SurfaceWriter&) = delete;

    void Put(const Surface& surface, const SDL_Rect& rect);
    void Flush();

private:
    struct Target;
    explicit X11SurfaceWriter(std::unique_ptr<Target> target);
    std::unique_ptr<Target> target_;
};

}  // namespace platform::sdl
