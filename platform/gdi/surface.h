// A 32-bit pixel surface: what bitmaps and top-level windows draw into.
//
// Two things beside the pixels keep a full-screen window cheap when it is black apart from
// a bitmap that moves over it. Large surfaces take their memory untouched from the system
// and give back pages that turn black, so such a window holds memory only under what is
// drawn. And the surface keeps notes of what some rectangles hold as a whole (one colour;
// a straight copy of another surface's pixels), so that a presentation can repeat a fill or
// a copy on the display instead of sending the pixels again. A straight copy from another
// surface is carried out only when someone reads the pixels: a presentation that repeats it
// never does, and a bitmap moving over the window costs no copy of its pixels at each step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace platform {

// Blocks of at least this many bytes are mapped from the system rather than the heap.
constexpr size_t kMappedPixelBytes = size_t{64} << 10;
// Rows above and below a copy carried out into such a surface whose memory is held with it,
// so that a bitmap moving a row at a time takes and gives back memory only every half as
// many steps.
constexpr int kBandMarginRows = 8;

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

// Surface pixels, right and bottom exclusive.
struct PixelArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A surface's pixels as they were at one stamp, which copies not yet carried out read.
struct SurfaceSnapshot {
    uint64_t stamp = 0;
    int width = 0;
    SurfacePixels pixels;
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// Pixels are 0x00RRGGBB, rows top to bottom. Whoever changes pixels says so afterwards
// (Wrote, Filled or CopyFrom), which keeps the stamp and the notes true.
struct Surface {
    int width = 0;
    int height = 0;

    Surface();
    Surface(int w, int h);   // all black
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&&) noexcept = default;
    Surface& operator=(Surface&&) noexcept = default;

    // Every look at the pixels carries out a copy still to be done first.
    std::span<uint32_t> Pixels()
    {
        CarryOutPending();
        return {pixels_.data(), pixels_.size()};
    }
    std::span<const uint32_t> Pixels() const
    {
        CarryOutPending();
        return {pixels_.data(), pixels_.size()};
    }
    uint32_t* Row(int y) { return Pixels().data() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int y) const { return Pixels().data() + static_cast<size_t>(y) * width; }

    // Row y's pixels from left to right, into out, read through a copy still pending, which
    // stays pending: a presentation putting a new bitmap on the screen reads it from the
    // copy's source, and the window's pages under it stay untouched.
    void ReadSpan(int y, int left, int right, uint32_t* out) const;

    // What a rectangle about to be painted over whole leaves of the pending copy: the part
    // that is then never carried out, and whether the pixels there are black all the same,
    // as the notes beneath the copy say. The rest of the copy is carried out. Until the
    // painter says what it changed, that part's pixels are not what the notes say.
    struct DroppedCopy {
        PixelArea area;
        bool black = false;
    };
    DroppedCopy DropPendingWithin(int left, int top, int right, int bottom);

    // A new size, all black, in place: a presentation may keep a pointer to the surface.
    void Reset(int w, int h);

    // Pixels in the rectangle changed in a way that no note describes.
    void Wrote(int left, int top, int right, int bottom);
    // The rectangle is now all one colour.
    void Filled(int left, int top, int right, int bottom, uint32_t pixel);
    // The rectangle, which must lie inside both surfaces, now holds the pixels of source as
    // they are now, its pixel (sourceX, sourceY) at (left, top); the pages that an earlier
    // copy left black go back. The pixels arrive when this surface's pixels are next read.
    void CopyFrom(const Surface& source, int left, int top, int right, int bottom, int sourceX, int sourceY);
    // The pixels as they are, shared by every copy from this surface until they change.
    std::shared_ptr<const SurfaceSnapshot> Snapshot() const;

    // Changes with every change of the pixels, and differs between any two surfaces.
    uint64_t Stamp() const { return stamp_; }
    // Oldest first: where notes overlap, the later one holds. A pixel under a note holds
    // what the topmost note over it says; pixels under no note are only in the pixels.
    std::span<const SurfaceNote> Notes() const { return notes_; }

private:
    // A straight copy from a snapshot not yet carried out; none when from is empty. It lands
    // over whatever its rectangle holds, so it must stay the newest change: every other
    // change carries it out first.
    struct PendingCopy {
        std::shared_ptr<const SurfaceSnapshot> from;
        int left = 0, top = 0, right = 0, bottom = 0;
        int sourceX = 0, sourceY = 0;
        // Where the notes beneath the copy's own may not tell what its pixels hold, since a
        // note over them went when a copy was noted there; everywhere else they do.
        PixelArea untold;
    };

    void CarryOutPending() const
    {
        if (pending_.from) CarryOutPendingBeside(0, 0, 0, 0);
    }
    bool CarryOutPendingBeside(int left, int top, int right, int bottom) const;
    size_t NotesBeneathPending() const;
    bool UnderBlackFill(size_t end, int y, int from, int to) const;
    PixelArea Copied(int left, int top, int right, int bottom, uint64_t source, int sourceX, int sourceY,
                     const SurfaceNote* last, bool lastLeftBlack, PixelArea lastUntold);
    void Note(const SurfaceNote& note);
    bool ShowsOnlyTheBlackFillBeneath(size_t i, const SurfaceNote& now) const;
    void ReleaseBlackPages(size_t fromByte, size_t toByte);
    void HoldBandAround(int top, int bottom) const;
    void ReleaseBlackPagesBeside(size_t fromByte, size_t toByte) const;
    void TakePages(size_t fromByte, size_t toByte) const;
    bool Mapped() const { return pixels_.size() * sizeof(uint32_t) >= kMappedPixelBytes; }

    // Carrying out a pending copy changes no pixel that anyone has seen: readers that hold
    // the surface const do it too.
    mutable SurfacePixels pixels_;
    mutable PendingCopy pending_;
    mutable std::shared_ptr<const SurfaceSnapshot> snapshot_;   // of the pixels at its stamp, once asked for
    uint64_t stamp_ = 0;
    std::vector<SurfaceNote> notes_;
    mutable int bandTop_ = 0, bandBottom_ = 0;   // whole rows whose pages are held for copies; empty when none
};

}  // namespace platform
