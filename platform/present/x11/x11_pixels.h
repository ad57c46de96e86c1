// Shows rectangles of our surfaces in an X window: the one place where pixels go to the
// server. Where the surface's notes say what a rectangle holds, the server repeats them: a
// fill, or a copy from a bitmap kept on the server (a moving cookie costs one XCopyArea per
// tick). Other pixels go through a shared-memory segment (MIT-SHM) where the server has it
// and can reach it, as plain image puts where not.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <span>

#include "platform/gdi/surface.h"
#include "platform/present/presentation.h"

namespace platform::x11 {

class PixelSink {
public:
    // Null when the window's visual is not true colour.
    static std::unique_ptr<PixelSink> For(Display* display, ::Window window);
    ~PixelSink();
    PixelSink(const PixelSink&) = delete;
    PixelSink& operator=(const PixelSink&) = delete;

    // Shows each rectangle of the surface (surface coordinates, clipped to it) at the same
    // place moved by (toX, toY) in the window. The requests go out with the next wait.
    void Put(const Surface& surface, std::span<const ScreenRect> rects, int toX = 0, int toY = 0);

private:
    struct State;
    explicit PixelSink(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform::x11
