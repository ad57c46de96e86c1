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
#include <new>
#include <span>
#include <vector>

namespace platform {

// Blocks of at least this many bytes are mapped from the system rather than the heap.
constexpr size_t kMappedPixelBytes = size_t{64} << 10;

void* AllocatePixels(size_t bytes);
void FreePixels(void* block, size_t bytes);

// Gives pixel memory that reads as black before anything is written; elements are left
// as they are found, so that making a large surface touches none of its pages.
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreePixels(p, n * sizeof(T)); }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...); }
    template <class U>
    void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const { return true; }
};

using SurfacePixels = std::vector<uint32_t, PixelAllocator<uint32_t>>;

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
    void ReleasePagesLeftBehind(const SurfaceNote& before, const SurfaceNote& now);
    bool Mapped() const { return pixels.size() * sizeof(uint32_t) >= kMappedPixelBytes; }

    uint64_t stamp_ = 0;
    std::vector<SurfaceNote> notes_;
    SurfaceNote lastCopy_;   // empty when there was none
};

}  // namespace platform
