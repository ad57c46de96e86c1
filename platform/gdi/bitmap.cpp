// Bitmaps: 32-bit like the display, or monochrome like a memory DC's default bitmap.
#include <windows.h>

#include <cstring>

#include "platform/gdi/objects.h"
#include "platform/include/module_state.h"
#include "platform/include/platform_testing.h"

using namespace platform::gdi;

namespace {

platform::ModuleState<int> FailingBitmaps(platform::StateLayer::Gdi);

constexpr int kMaxSide = 32767;
constexpr uint64_t kMaxPixelBytes = uint64_t{256} << 20;

// A new bitmap, all black; 0 for a size the platform cannot hold or a forced failure.
HBITMAP AddBitmap(int width, int height, int bitsPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
    if (uint64_t(width) * uint64_t(height) * 4 > kMaxPixelBytes) return 0;
    if (*FailingBitmaps > 0) {
        --*FailingBitmaps;
        return 0;
    }
    BitmapObject bitmap;
    bitmap.surface = platform::Surface(width, height);
    bitmap.bitsPixel = bitsPixel;
    if (bits) {
        const auto* bytes = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y) {
            uint32_t* row = bitmap.surface.Row(y);
            if (bitsPixel == 1) {
                // Rows are padded to 16 bits; a set bit is white.
                const uint8_t* src = bytes + size_t(y) * ((width + 15) / 16 * 2);
                for (int x = 0; x < width; ++x) row[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
            } else {
                std::memcpy(row, bytes + size_t(y) * width * 4, size_t(width) * 4);
                for (int x = 0; x < width; ++x) row[x] &= 0xFFFFFF;
            }
        }
        bitmap.surface.Wrote(0, 0, width, height);
    }
    return AddObject(std::move(bitmap));
}

}  // namespace

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    // The two formats that exist here: monochrome, and the display's 32 bits (0x00RRGGBB).
    UINT bits = nPlanes * nBitCount;
    if (bits != 1 && bits != 32) return 0;
    return AddBitmap(nWidth, nHeight, static_cast<int>(bits), lpBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return 0;
    // A memory DC is as deep as the bitmap in it: monochrome while it holds its default.
    int bitsPixel = 32;
    if (dc->memory) {
        const BitmapObject* current = Find<BitmapObject>(dc->state.bitmap);
        if (current) bitsPixel = current->bitsPixel;
    }
    return AddBitmap(cx, cy, bitsPixel, nullptr);
}

void platform_testing::FailNextBitmaps(int n) { *FailingBitmaps = n; }
