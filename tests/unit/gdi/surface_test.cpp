// Window surfaces: a black full-screen window holds memory only under what is drawn into
// it, and the notes it keeps of fills and straight copies always tell the truth.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/testing/driver.h"
#include "platform/user/draw_target.h"

namespace {

class SurfaceTest : public ::testing::Test {
protected:
    void Open(int width, int height)
    {
        headless::Install(width, height);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "SurfaceTestWindow";
        RegisterClass(&wc);
        window_ = CreateWindowEx(0, "SurfaceTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0);
        headless::RunPending();
        platform::gdi::WindowDcTarget target;
        ASSERT_TRUE(platform::GetWindowDrawTarget(window_, true, target));
        surface_ = target.surface;
    }
    void TearDown() override
    {
        if (window_) DestroyWindow(window_);
    }

    // Pages of the surface's pixels that hold memory of their own (the system's one page of
    // zeros, which unwritten pages read from, is nobody's): the Rss of its mapping.
    size_t ResidentPages() const
    {
        const auto at = reinterpret_cast<uintptr_t>(surface_->Pixels().data());
        std::ifstream maps("/proc/self/smaps");
        bool inside = false;
        for (std::string line; std::getline(maps, line);) {
            uintptr_t from = 0, to = 0;
            if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {   // a mapping's first line
                inside = from <= at && at < to;
                continue;
            }
            size_t kib = 0;
            if (inside && std::sscanf(line.c_str(), "Rss: %zu kB", &kib) == 1)
                return kib * 1024 / static_cast<size_t>(sysconf(_SC_PAGESIZE));
        }
        ADD_FAILURE() << "the surface's pixels are in no mapping";
        return 0;
    }

    // A cookie-like bitmap: white inside a black border two pixels wide.
    HBITMAP BorderedBitmap(HDC windowDc, int width, int height)
    {
        HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
        HDC dc = CreateCompatibleDC(windowDc);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT inside{2, 2, static_cast<int16_t>(width - 2), static_cast<int16_t>(height - 2)};
        FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, old);
        DeleteDC(dc);
        return bitmap;
    }

    HWND window_ = 0;
    platform::Surface* surface_ = nullptr;
};

TEST_F(SurfaceTest, AFullScreenBlackWindowHoldsMemoryOnlyUnderTheBitmapMovingOverIt)
{
    Open(3840, 2160);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t allPages = surface_->Pixels().size() * 4 / page;
    EXPECT_LT(ResidentPages(), allPages / 100) << "a black window painted black";

    constexpr int w = 700, h = 40, ticks = 600;
    HDC windowDc = GetDC(window_);
    HBITMAP bitmap = BorderedBitmap(windowDc, w, h);
    HDC source = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(source, bitmap);
    // The whole rows of the band around the bitmap, and a page at each end.
    const size_t band = static_cast<size_t>(h + 2 * platform::kBandMarginRows) * 3840 * 4 / page + 2;
    size_t most = 0;
    for (int i = 0; i < ticks; ++i) {
        BitBlt(windowDc, 100 + i, 100 + i, w, h, source, 0, 0, SRCCOPY);
        if (i % 10 == 0) most = std::max(most, ResidentPages());
    }
    EXPECT_LE(most, band) << "the pages the bitmap left stay held";
    // The window's notes still say all of it: black, and the bitmap where it is now.
    ASSERT_EQ(surface_->Notes().size(), 2u);
    EXPECT_EQ(surface_->Notes()[0].kind, platform::SurfaceNote::Kind::Fill);
    EXPECT_EQ(surface_->Notes()[0].right - surface_->Notes()[0].left, 3840);
    EXPECT_EQ(surface_->Notes()[1].left, 100 + ticks - 1);

    // What the window shows is as exact as ever: black where the bitmap was, the bitmap where it is.
    const int at = 100 + ticks - 1;
    EXPECT_EQ(GetPixel(windowDc, 110, 110), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(windowDc, at + 1, at + 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(windowDc, at + 2, at + 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(windowDc, at + w - 3, at + h - 3), RGB(255, 255, 255));

    // Cleared black again, the window gives back what the bitmap held.
    RECT all{0, 0, 3840, 2160};
    FillRect(windowDc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_LT(ResidentPages(), allPages / 100);
    EXPECT_EQ(GetPixel(windowDc, at + 2, at + 2), RGB(0, 0, 0));
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    ReleaseDC(window_, windowDc);
}

// A presentation repeats the notes in order; where any note lies, it must get the pixels.
// The process's resident memory, from /proc/self/statm.
size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(SurfaceTest, ASmallPartOfAFullScreenWindowIsCopiedWithoutACopyOfAllOfIt)
{
    Open(3840, 2160);
    HDC windowDc = GetDC(window_);
    RECT spot{1000, 1000, 1010, 1010};
    FillRect(windowDc, &spot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 100, 100);
    HDC memory = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const size_t before = ResidentBytes();
    BitBlt(memory, 0, 0, 100, 100, windowDc, 960, 960, SRCCOPY);
    EXPECT_LT(ResidentBytes() - before, size_t{4} << 20) << "the window is 32 MiB";
    EXPECT_EQ(GetPixel(memory, 45, 45), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 35, 35), RGB(0, 0, 0));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(window_, windowDc);
}

TEST_F(SurfaceTest, RepeatingTheNotesInOrderGivesThePixelsUnderThem)
{
    constexpr int W = 96, H = 64;
    Open(W, H);
    HDC windowDc = GetDC(window_);
    HBITMAP bitmaps[2] = {BorderedBitmap(windowDc, 30, 20), BorderedBitmap(windowDc, 50, 12)};
    HBITMAP mono = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC source = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(source, bitmaps[0]);
    std::mt19937 random(9);
    auto coordinate = [&](int limit) { return static_cast<int>(random() % (limit + 40)) - 20; };
    int copies = 0, fills = 0, movedX = 10, movedY = 10;
    for (int step = 0; step < 3000; ++step) {
        const int x = coordinate(W), y = coordinate(H), op = static_cast<int>(random() % 8);
        HBITMAP from = op == 4 ? mono : bitmaps[random() % 2];
        SelectObject(source, from);
        switch (op) {
        case 0: {
            RECT r{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + coordinate(40)),
                   static_cast<int16_t>(y + coordinate(30))};
            HBRUSH brush = CreateSolidBrush(RGB(random() % 256, random() % 256, random() % 256));
            FillRect(windowDc, &r, brush);
            DeleteObject(brush);
            break;
        }
        case 1: BitBlt(windowDc, x, y, 60, 30, source, static_cast<int>(random() % 8), 0, SRCCOPY); break;
        case 2: SetPixel(windowDc, x, y, RGB(1, 2, 3)); break;
        case 3: PatBlt(windowDc, x, y, 20, 10, DSTINVERT); break;
        case 4: BitBlt(windowDc, x, y, 16, 16, source, 0, 0, SRCCOPY); break;   // monochrome: not a straight copy
        case 5: BitBlt(windowDc, x, y, 20, 20, windowDc, 5, 5, SRCCOPY); break;  // within the window
        case 6: {   // a bitmap moving over black, one pixel a step
            SelectObject(source, bitmaps[0]);
            movedX = (movedX + 1) % W, movedY = (movedY + 1) % H;
            BitBlt(windowDc, movedX, movedY, 30, 20, source, 0, 0, SRCCOPY);
            break;
        }
        case 7: {
            RECT all{0, 0, W, H};
            FillRect(windowDc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            break;
        }
        }

        std::vector<int> shadow(size_t(W) * H, -1);   // -1: under no note
        for (const platform::SurfaceNote& n : surface_->Notes()) {
            const platform::Surface* copied = nullptr;
            if (n.kind == platform::SurfaceNote::Kind::Copy) {
                for (HBITMAP b : bitmaps)
                    if (platform::gdi::Find<platform::gdi::BitmapObject>(b)->surface.Stamp() == n.source)
                        copied = &platform::gdi::Find<platform::gdi::BitmapObject>(b)->surface;
                ASSERT_NE(copied, nullptr) << "a copy of something that is no bitmap, at step " << step;
            }
            for (int py = n.top; py < n.bottom; ++py)
                for (int px = n.left; px < n.right; ++px)
                    shadow[size_t(py) * W + px] = static_cast<int>(
                        copied ? copied->Row(n.sourceY + py - n.top)[n.sourceX + px - n.left] : n.pixel);
            (copied ? copies : fills)++;
        }
        for (int py = 0; py < H; ++py) {
            for (int px = 0; px < W; ++px) {
                if (shadow[size_t(py) * W + px] < 0) continue;
                ASSERT_EQ(static_cast<uint32_t>(shadow[size_t(py) * W + px]), surface_->Row(py)[px])
                    << "at " << px << "," << py << " after step " << step << " (operation " << op << ")";
            }
        }
    }
    EXPECT_GT(copies, 1000) << "straight copies are noted";
    EXPECT_GT(fills, 1000) << "fills are noted";
    SelectObject(source, old);
    DeleteDC(source);
    for (HBITMAP b : bitmaps) DeleteObject(b);
    DeleteObject(mono);
    ReleaseDC(window_, windowDc);
}

TEST_F(SurfaceTest, ACopyIsNotedWithTheStampOfTheBitmapAsItWasAndGoesWhenDrawnOver)
{
    Open(200, 100);
    HDC windowDc = GetDC(window_);
    HBITMAP bitmap = BorderedBitmap(windowDc, 30, 20);
    const platform::Surface& pixels = platform::gdi::Find<platform::gdi::BitmapObject>(bitmap)->surface;
    HDC source = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(source, bitmap);

    RECT all{0, 0, 200, 100};
    FillRect(windowDc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BitBlt(windowDc, 10, 20, 30, 20, source, 4, 2, SRCCOPY);
    // The copy goes on top of the fill, which still says what the rest of the window holds.
    ASSERT_EQ(surface_->Notes().size(), 2u);
    const platform::SurfaceNote fill = surface_->Notes().front();
    EXPECT_EQ(fill.kind, platform::SurfaceNote::Kind::Fill);
    EXPECT_EQ((std::vector<int>{fill.left, fill.top, fill.right, fill.bottom}), (std::vector<int>{0, 0, 200, 100}));
    platform::SurfaceNote copy = surface_->Notes().back();
    EXPECT_EQ(copy.kind, platform::SurfaceNote::Kind::Copy);
    EXPECT_EQ(copy.source, pixels.Stamp());
    // Only the 26 by 18 pixels that the bitmap has from (4, 2) on arrive.
    EXPECT_EQ((std::vector<int>{copy.left, copy.top, copy.right, copy.bottom, copy.sourceX, copy.sourceY}),
              (std::vector<int>{10, 20, 36, 38, 4, 2}));

    // The bitmap drawn on afterwards is another bitmap to a presentation.
    const uint64_t before = pixels.Stamp();
    SetPixel(source, 0, 0, RGB(9, 9, 9));
    EXPECT_NE(pixels.Stamp(), before);

    // A pixel drawn over the copy takes its note away.
    SetPixel(windowDc, 15, 25, RGB(255, 0, 0));
    for (const platform::SurfaceNote& n : surface_->Notes()) EXPECT_NE(n.kind, platform::SurfaceNote::Kind::Copy);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    ReleaseDC(window_, windowDc);
}

}  // namespace
