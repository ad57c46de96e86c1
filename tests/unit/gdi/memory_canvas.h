// A memory DC over a fresh 32-bit bitmap, for tests that look at exact pixels.
#pragma once

#include <windows.h>

#include <string>

class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, int bitsPixel = 32)
        : dc(CreateCompatibleDC(0)), bitmap(CreateBitmap(width, height, 1, bitsPixel, nullptr)),
          previous(SelectObject(dc, bitmap)), width_(width), height_(height)
    {
    }
    ~MemoryCanvas()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

    void Fill(COLORREF color)
    {
        RECT all{0, 0, static_cast<int16_t>(width_), static_cast<int16_t>(height_)};
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    // One character per pixel, row by row: '#' where the pixel is the given colour, '.' elsewhere.
    std::string Map(COLORREF ink) const
    {
        std::string map;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) map += At(x, y) == ink ? '#' : '.';
            map += '\n';
        }
        return map;
    }

    // The smallest rectangle holding every pixel that is not the background colour; empty when none.
    RECT Ink(COLORREF background) const
    {
        RECT r{static_cast<int16_t>(width_), static_cast<int16_t>(height_), 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (At(x, y) != background) {
                    if (x < r.left) r.left = static_cast<int16_t>(x);
                    if (y < r.top) r.top = static_cast<int16_t>(y);
                    if (x + 1 > r.right) r.right = static_cast<int16_t>(x + 1);
                    if (y + 1 > r.bottom) r.bottom = static_cast<int16_t>(y + 1);
                }
        if (r.right == 0) r = RECT{0, 0, 0, 0};
        return r;
    }

    HDC dc;
    HBITMAP bitmap;

private:
    HGDIOBJ previous;
    int width_, height_;
};
