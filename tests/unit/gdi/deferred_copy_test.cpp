// Straight copies between surfaces arrive only when the destination is read: whoever reads
// it, whenever, sees exactly what an immediate copy would have left, whatever happened to the
// source since and whatever was drawn over the copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/testing/driver.h"
#include "platform/user/draw_target.h"
#include "tests/unit/gdi/memory_canvas.h"

namespace {

using platform::Surface;

// Every pixel tells which surface it was drawn in and where, so that a wrong source, offset
// or age of the pixels shows.
uint32_t Numbered(uint32_t tag, int x, int y)
{
    return tag << 16 | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x);
}

Surface NumberedSurface(int width, int height, uint32_t tag)
{
    Surface s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.Row(y)[x] = Numbered(tag, x, y);
    s.Wrote(0, 0, width, height);
    return s;
}

// A surface and what an immediate copy would have left in it.
struct Modelled {
    Surface surface;
    std::vector<uint32_t> model;

    explicit Modelled(Surface s) : surface(std::move(s)), model(surface.Pixels().begin(), surface.Pixels().end()) {}
    uint32_t& At(int x, int y) { return model[static_cast<size_t>(y) * surface.width + x]; }
};

// Read through the const accessors, as a presentation does: first spans that leave a
// pending copy pending, then rows, which carry it out.
void ExpectShowsItsModel(const Modelled& m, int step, int spanLeft, int spanRight)
{
    const Surface& s = m.surface;
    std::vector<uint32_t> span(static_cast<size_t>(spanRight - spanLeft));
    for (int y = 0; y < s.height; ++y) {
        s.ReadSpan(y, spanLeft, spanRight, span.data());
        for (int x = spanLeft; x < spanRight; ++x)
            ASSERT_EQ(span[static_cast<size_t>(x - spanLeft)], m.model[static_cast<size_t>(y) * s.width + x])
                << "span at " << x << "," << y << " after step " << step;
    }
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(s.Row(y)[x], m.model[static_cast<size_t>(y) * s.width + x])
                << "at " << x << "," << y << " after step " << step;
}

// Copies between three surfaces, one of them large enough to give pages back, chained and
// overlapping, with writes, sources replaced and surfaces copied whole in between, and reads
// only now and then, so that copies wait on each other for many steps.
TEST(DeferredCopy, ReadingAtAnyTimeGivesWhatImmediateCopiesWouldHaveLeft)
{
    std::array<Modelled, 3> surfaces{Modelled(NumberedSurface(160, 120, 1)), Modelled(NumberedSurface(30, 20, 2)),
                                     Modelled(NumberedSurface(50, 12, 3))};
    std::mt19937 random(17);
    auto below = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    uint32_t nextTag = 4;
    for (int step = 0; step < 4000; ++step) {
        const int op = below(10), to = below(3);
        Modelled& d = surfaces[to];
        if (op <= 4) {   // a straight copy; often the last one moved by a pixel or two
            const int from = (to + 1 + below(2)) % 3;
            Modelled& s = surfaces[from];
            // A quarter of them of all of the source from near the corner, which a window's copy
            // of a bitmap is and which waits; a copy of less than half of a source is made at once.
            const bool whole = below(4) == 0;
            const int sx = whole ? 0 : below(s.surface.width), sy = whole ? 0 : below(s.surface.height);
            const int left = whole ? below(8) : below(d.surface.width), top = whole ? below(8) : below(d.surface.height);
            const int right = std::min({d.surface.width, left + s.surface.width - sx, left + 1 + below(whole ? 200 : 60)});
            const int bottom =
                std::min({d.surface.height, top + s.surface.height - sy, top + 1 + below(whole ? 200 : 40)});
            d.surface.CopyFrom(s.surface, left, top, right, bottom, sx, sy);
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) d.At(x, y) = s.At(sx + x - left, sy + y - top);
            continue;
        }
        if (op <= 6) {   // a fill, black half the time
            const uint32_t pixel = below(2) ? 0 : random() & 0xFFFFFF;
            const int left = below(d.surface.width), top = below(d.surface.height);
            const int right = std::min(d.surface.width, left + 1 + below(80));
            const int bottom = std::min(d.surface.height, top + 1 + below(50));
            // Half the time as a painter over all of it does, leaving a pending copy there undone.
            if (below(2)) d.surface.DropPendingWithin(left, top, right, bottom);
            for (int y = top; y < bottom; ++y) {
                std::fill(d.surface.Row(y) + left, d.surface.Row(y) + right, pixel);
                std::fill(&d.At(left, y), &d.At(right, y), pixel);
            }
            d.surface.Filled(left, top, right, bottom, pixel);
            continue;
        }
        if (op == 7) {   // the surface goes and another takes its place
            d = Modelled(NumberedSurface(d.surface.width, d.surface.height, nextTag++ & 0xFF));
            continue;
        }
        if (op == 8) {   // copied whole, once by construction and once by assignment
            Surface constructed(d.surface);
            Surface assigned(1, 1);
            assigned = constructed;
            d.surface = std::move(assigned);
            continue;
        }
        const int spanLeft = below(d.surface.width);
        ExpectShowsItsModel(d, step, spanLeft, spanLeft + 1 + below(d.surface.width - spanLeft));
        if (HasFatalFailure()) return;
    }
    for (const Modelled& m : surfaces) ExpectShowsItsModel(m, -1, 0, m.surface.width);
}

// A bitmap that stays as it is is taken once, however often it is copied.
TEST(DeferredCopy, ABitmapDrawnOnceIsSnapshotOnceForAllItsCopies)
{
    Surface window(200, 100);
    const Surface cookie = NumberedSurface(30, 20, 1);
    const std::shared_ptr<const platform::SurfaceSnapshot> first = cookie.Snapshot();
    for (int i = 0; i < 50; ++i) window.CopyFrom(cookie, i, i / 2, i + 30, i / 2 + 20, 0, 0);
    EXPECT_EQ(cookie.Snapshot(), first);
    EXPECT_EQ(window.Row(49 / 2)[49], Numbered(1, 0, 0));

    Surface changed = NumberedSurface(30, 20, 2);
    const std::shared_ptr<const platform::SurfaceSnapshot> before = changed.Snapshot();
    changed.Row(0)[0] = 0x123456;
    changed.Wrote(0, 0, 1, 1);
    EXPECT_NE(changed.Snapshot(), before);
    EXPECT_EQ(before->Row(0)[0], Numbered(2, 0, 0)) << "a snapshot once taken stays as it was";
}

// A window on the headless screen, and a small numbered bitmap to copy into it.
class DeferredWindowCopyTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 240, kHeight = 160, kBitmapWidth = 30, kBitmapHeight = 20;

    void SetUp() override
    {
        headless::Install(kWidth, kHeight);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "DeferredCopyTestWindow";
        RegisterClass(&wc);
        window_ = CreateWindowEx(0, "DeferredCopyTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0,
                                 nullptr);
        ASSERT_NE(window_, 0);
        headless::RunPending();
        windowDc_ = GetDC(window_);
        bitmap_ = NumberedBitmap(1);
        source_ = CreateCompatibleDC(windowDc_);
        old_ = SelectObject(source_, bitmap_);
    }
    void TearDown() override
    {
        SelectObject(source_, old_);
        DeleteDC(source_);
        DeleteObject(bitmap_);
        ReleaseDC(window_, windowDc_);
        DestroyWindow(window_);
    }

    HBITMAP NumberedBitmap(uint32_t tag)
    {
        HBITMAP bitmap = CreateCompatibleBitmap(windowDc_, kBitmapWidth, kBitmapHeight);
        Surface& s = platform::gdi::Find<platform::gdi::BitmapObject>(bitmap)->surface;
        s = NumberedSurface(kBitmapWidth, kBitmapHeight, tag);
        return bitmap;
    }

    static bool Inside(int x, int y, int left, int top)
    {
        return x >= left && x < left + kBitmapWidth && y >= top && y < top + kBitmapHeight;
    }
    // What the window holds at (x, y) with the numbered bitmap tag at (left, top) over black.
    static uint32_t Expected(int x, int y, int left, int top, uint32_t tag)
    {
        return Inside(x, y, left, top) ? Numbered(tag, x - left, y - top) : 0;
    }
    static uint32_t PixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

    void ExpectWindowShows(const std::function<uint32_t(int, int)>& expected, const char* what)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(PixelOf(GetPixel(windowDc_, x, y)), expected(x, y)) << what << " at " << x << "," << y;
    }
    std::vector<COLORREF> WindowPixels()
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(GetPixel(windowDc_, x, y));
        return pixels;
    }
    void ClearWindow()
    {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(windowDc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }

    HWND window_ = 0;
    HDC windowDc_ = 0, source_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ old_ = 0;
};

// Each copy over the last one, unread, as the saver moves its bitmap: what the window holds
// at the end is every copy in order, the last on top.
TEST_F(DeferredWindowCopyTest, ABitmapMovedForManyTicksUnreadShowsEachCopyOverTheLast)
{
    struct Move {
        int fromX, fromY, stepX, stepY;
        const char* what;
    };
    const Move moves[] = {
        {10, 10, 1, 1, "down and right"},
        {200, 60, -1, 0, "left"},
        {100, 130, 0, -1, "up"},
        {5, 130, 2, -1, "two across, one up"},
        {-20, 50, 3, 0, "in from the left edge and out at the right"},
        {0, 0, 40, 25, "in jumps wider than the bitmap"},
    };
    constexpr int kTicks = 100;
    for (const Move& m : moves) {
        ClearWindow();
        for (int t = 0; t < kTicks; ++t)
            BitBlt(windowDc_, m.fromX + t * m.stepX, m.fromY + t * m.stepY, kBitmapWidth, kBitmapHeight, source_, 0, 0,
                   SRCCOPY);
        ExpectWindowShows(
            [&](int x, int y) {
                for (int t = kTicks - 1; t >= 0; --t) {
                    const int left = m.fromX + t * m.stepX, top = m.fromY + t * m.stepY;
                    if (Inside(x, y, left, top)) return Expected(x, y, left, top, 1);
                }
                return 0u;
            },
            m.what);
    }
}

TEST_F(DeferredWindowCopyTest, ABitmapChangedOrDeletedAfterTheCopyStillShowsAsItWas)
{
    struct Change {
        const char* what;
        std::function<void()> change;
    };
    const Change changes[] = {
        {"filled",
         [this] {
             RECT r{0, 0, 10, 10};
             FillRect(source_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
         }},
        {"a pixel set", [this] { SetPixel(source_, 3, 3, RGB(9, 9, 9)); }},
        {"copied into from another bitmap",
         [this] {
             HBITMAP other = NumberedBitmap(2);
             HDC dc = CreateCompatibleDC(windowDc_);
             HGDIOBJ old = SelectObject(dc, other);
             BitBlt(source_, 0, 0, kBitmapWidth, kBitmapHeight, dc, 0, 0, SRCCOPY);
             SelectObject(dc, old);
             DeleteDC(dc);
             DeleteObject(other);
         }},
        {"deleted",
         [this] {
             SelectObject(source_, old_);
             DeleteObject(bitmap_);
             bitmap_ = NumberedBitmap(3);   // may well take the deleted one's handle
             SelectObject(source_, bitmap_);
         }},
    };
    for (const Change& c : changes) {
        ClearWindow();
        BitBlt(windowDc_, 50, 40, kBitmapWidth, kBitmapHeight, source_, 0, 0, SRCCOPY);
        c.change();
        ExpectWindowShows([](int x, int y) { return Expected(x, y, 50, 40, 1); }, c.what);
        // Back as it was for the next change; the window's copy is over the whole bitmap.
        Surface& s = platform::gdi::Find<platform::gdi::BitmapObject>(bitmap_)->surface;
        s = NumberedSurface(kBitmapWidth, kBitmapHeight, 1);
    }
}

// Whatever reads the window gets the copy's pixels: another copy out of it, a copy within it,
// and the screen.
TEST_F(DeferredWindowCopyTest, EveryReaderOfTheWindowSeesThePendingCopy)
{
    BitBlt(windowDc_, 50, 40, kBitmapWidth, kBitmapHeight, source_, 0, 0, SRCCOPY);
    MemoryCanvas out(kBitmapWidth, kBitmapHeight);
    BitBlt(out.dc, 0, 0, kBitmapWidth, kBitmapHeight, windowDc_, 50, 40, SRCCOPY);
    for (int y = 0; y < kBitmapHeight; ++y)
        for (int x = 0; x < kBitmapWidth; ++x)
            ASSERT_EQ(PixelOf(out.At(x, y)), Expected(x, y, 0, 0, 1)) << x << "," << y;

    // A second copy over part of the first, and the window's copy of it elsewhere.
    BitBlt(windowDc_, 60, 45, kBitmapWidth, kBitmapHeight, source_, 0, 0, SRCCOPY);
    BitBlt(windowDc_, 150, 100, kBitmapWidth, kBitmapHeight, windowDc_, 60, 45, SRCCOPY);
    headless::RunPending();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t shown = Inside(x, y, 150, 100) ? Expected(x, y, 150, 100, 1)
                                   : Inside(x, y, 60, 45) ? Expected(x, y, 60, 45, 1)
                                                          : Expected(x, y, 50, 40, 1);
            ASSERT_EQ(headless::ScreenPixel(x, y), shown) << x << "," << y;
        }
}

// A black fill over a copy still pending paints it over without carrying it out there: what
// the copy hid beneath it, noted or not, is black afterwards too, in the window and on screen.
TEST_F(DeferredWindowCopyTest, ABlackFillOverAPendingCopyLeavesBlackWhateverTheCopyHid)
{
    struct Case {
        const char* what;
        RECT beneath, fill;
    };
    const Case cases[] = {
        {"a white patch inside the copy, whose note the copy's replaced", {55, 45, 60, 50}, {0, 0, kWidth, kHeight}},
        {"a white patch partly under the copy", {40, 30, 60, 50}, {0, 0, kWidth, kHeight}},
        {"a fill over part of the copy", {55, 45, 60, 50}, {0, 0, 60, kHeight}},
        {"nothing beneath the copy", {0, 0, 0, 0}, {0, 0, kWidth, kHeight}},
    };
    auto in = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    for (const Case& c : cases) {
        ClearWindow();
        FillRect(windowDc_, &c.beneath, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        BitBlt(windowDc_, 50, 40, kBitmapWidth, kBitmapHeight, source_, 0, 0, SRCCOPY);
        FillRect(windowDc_, &c.fill, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        headless::RunPending();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t expected = in(c.fill, x, y)      ? 0u
                                          : Inside(x, y, 50, 40) ? Expected(x, y, 50, 40, 1)
                                          : in(c.beneath, x, y)  ? 0xFFFFFFu
                                                                 : 0u;
                ASSERT_EQ(PixelOf(GetPixel(windowDc_, x, y)), expected) << c.what << ": window at " << x << "," << y;
                ASSERT_EQ(headless::ScreenPixel(x, y), expected) << c.what << ": screen at " << x << "," << y;
            }
    }
}

TEST_F(DeferredWindowCopyTest, DrawingOverPartOfAPendingCopyLeavesWhatReadingItFirstWould)
{
    struct Draw {
        const char* what;
        std::function<void(HDC dc, HDC source)> draw;
    };
    const Draw draws[] = {
        {"a fill",
         [](HDC dc, HDC) {
             RECT r{60, 30, 70, 50};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
         }},
        {"text",
         [](HDC dc, HDC) {
             SetTextColor(dc, RGB(255, 255, 255));
             SetBkMode(dc, TRANSPARENT);
             TextOut(dc, 55, 45, "Quoravel", 8);
         }},
        {"an inversion", [](HDC dc, HDC) { PatBlt(dc, 40, 50, 30, 5, DSTINVERT); }},
        {"a pixel", [](HDC dc, HDC) { SetPixel(dc, 51, 41, RGB(1, 2, 3)); }},
        {"another copy over part of it",
         [](HDC dc, HDC source) { BitBlt(dc, 62, 47, kBitmapWidth, kBitmapHeight, source, 0, 0, SRCCOPY); }},
        {"a copy that mixes with it",
         [](HDC dc, HDC source) { BitBlt(dc, 45, 35, kBitmapWidth, kBitmapHeight, source, 3, 2, SRCINVERT); }},
        {"a copy of part of it within the window",
         [](HDC dc, HDC) { BitBlt(dc, 70, 50, 20, 10, dc, 52, 42, SRCCOPY); }},
    };
    for (const Draw& d : draws) {
        std::vector<COLORREF> after[2];
        for (bool readFirst : {true, false}) {
            ClearWindow();
            BitBlt(windowDc_, 50, 40, kBitmapWidth, kBitmapHeight, source_, 0, 0, SRCCOPY);
            if (readFirst) {
                ASSERT_EQ(PixelOf(GetPixel(windowDc_, 79, 59)), Numbered(1, 29, 19)) << d.what;
            }
            d.draw(windowDc_, source_);
            after[readFirst] = WindowPixels();
        }
        EXPECT_NE(after[1], std::vector<COLORREF>(after[1].size(), RGB(0, 0, 0))) << d.what;
        EXPECT_TRUE(after[0] == after[1]) << d.what;
    }
}

}  // namespace
