// A 32-bit pixel surface: what bitmaps and top-level windows draw into.
//
// Two things beside the pixels keep a full-screen window cheap when it is black apart from
// a bitmap that moves over it. Large surfaces take their memory untouched from the system
// and give back pages that turn black, so such a window holds memory only under what is
// drawn. And the surface keeps notes of what some rectangles hold as a whole (one colour;
// a straight copy of another surface's pixels), so that a presentation can repeat a fill or
// a copy on the display instead of sending the pixels again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace platform {

// Blocks of at least this many bytes are mapped from the system rather than the heap.
constexpr size_t kMappedPixelBytes = size_t{64} << 10;
// Rows above and below a copy into such a surface whose memory is held with it, so that a
// bitmap moving a row at a time takes and gives back memory only every half as many steps.
constexpr int kBandMarginRows = 16;

void* AllocatePixels(size_t bytes);
void FreePixels(void* block, size_t bytes);

// Pixel memory that reads as black before anything is written: making a large surface
// touches none of its pages, and a copy is one block copy.
class SurfacePixels {
public:
    SurfacePixels() = default;
    explicit SurfacePixels(size_t count)
        : count_(count), data_(count ? static_cast<uint32_t*>(AllocatePixels(count * sizeof(uint32_t))) : nullptr)
    {
    }
    SurfacePixels(const SurfacePixels& other) : SurfacePixels(other.count_)
    {
        if (count_) std::memcpy(data_, other.data_, count_ * sizeof(uint32_t));
    }
    SurfacePixels& operator=(const SurfacePixels& other)
    {
        SurfacePixels copy(other);
        Swap(copy);
        return *this;
    }
    SurfacePixels(SurfacePixels&& other) noexcept { Swap(other); }
    SurfacePixels& operator=(SurfacePixels&& other) noexcept
    {
        SurfacePixels taken(std::move(other));
        Swap(taken);
        return *this;
    }
    ~SurfacePixels()
    {
        if (data_) FreePixels(data_, count_ * sizeof(uint32_t));
    }

    uint32_t* data() { return data_; }
    const uint32_t* data() const { return data_; }
    size_t size() const { return count_; }
    uint32_t* begin() { return data_; }
    uint32_t* end() { return data_ + count_; }
    const uint32_t* begin() const { return data_; }
    const uint32_t* end() const { return data_ + count_; }
    uint32_t& operator[](size_t i) { return data_[i]; }
    uint32_t operator[](size_t i) const { return data_[i]; }

private:
    void Swap(SurfacePixels& other) noexcept
    {
        std::swap(count_, other.count_);
        std::swap(data_, other.data_);
    }
    size_t count_ = 0;
    uint32_t* data_ = nullptr;
};

// What a rectangle of the surface holds as a whole.
struct SurfaceNote {
    enum class Kind { Fill, Copy };
    Kind kind = Kind::Fill;
    int left = 0, top = 0, right = 0, bottom = 0;   // surface pixels, right and bottom exclusive
    uint32_t pixel = 0;                             // Fill: every pixel's colour
    uint64_t source = 0;                            // Copy: the source's stamp when it was copied
    int sourceX = 0, sourceY = 0;                   // Copy: the source pixel that is at (left, top)
};

// Pixels are 0x00RRGGBB, rows top to bottom. Whoever changes pixels says so afterwards
// (Wrote, Filled or Copied), which keeps the stamp and the notes true.
struct Surface {
    int width = 0;
    int height = 0;
    SurfacePixels pixels;

    Surface();
    Surface(int w, int h);   // all black
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&&) noexcept = default;
    Surface& operator=(Surface&&) noexcept = default;

    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }

    // A new size, all black, in place: a presentation may keep a pointer to the surface.
    void Reset(int w, int h);

    // Pixels in the rectangle changed in a way that no note describes.
    void Wrote(int left, int top, int right, int bottom);
    // The rectangle is now all one colour.
    void Filled(int left, int top, int right, int bottom, uint32_t pixel);
    // The rectangle now holds the pixels of the surface with the given stamp, its pixel
    // (sourceX, sourceY) at (left, top); the pages that an earlier copy left black go back.
    void Copied(int left, int top, int right, int bottom, uint64_t source, int sourceX, int sourceY);

    // Changes with every change of the pixels, and differs between any two surfaces.
    uint64_t Stamp() const { return stamp_; }
    // Oldest first: where notes overlap, the later one holds. A pixel under a note holds
    // what the topmost note over it says; pixels under no note are only in the pixels.
    std::span<const SurfaceNote> Notes() const { return notes_; }

private:
    void Note(const SurfaceNote& note);
    bool ShowsOnlyTheBlackFillBeneath(size_t i, const SurfaceNote& now) const;
    void ReleaseBlackPages(size_t fromByte, size_t toByte);
    void HoldBandAround(int top, int bottom);
    void ReleaseBlackPagesBeside(size_t fromByte, size_t toByte);
    void TakePages(size_t fromByte, size_t toByte);
    bool Mapped() const { return pixels.size() * sizeof(uint32_t) >= kMappedPixelBytes; }

    uint64_t stamp_ = 0;
    std::vector<SurfaceNote> notes_;
    int bandTop_ = 0, bandBottom_ = 0;   // whole rows whose pages are held for copies; empty when none
};

}  // namespace platform
