#include "platform/gdi/surface.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// Enough for a fill and a copy on top of it, and a few more; beyond it the oldest goes,
// which only ever costs a presentation a put it could have spared.
constexpr size_t kMaxNotes = 8;

uint64_t NextStamp()
{
    static uint64_t last = 0;   // only ever grows, so that no two states share a stamp
    return ++last;
}

size_t PageSize()
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t MappedBytes(size_t bytes)
{
    const size_t page = PageSize();
    return (bytes + page - 1) / page * page;
}

bool Contains(const SurfaceNote& outer, int left, int top, int right, int bottom)
{
    return outer.left <= left && outer.top <= top && outer.right >= right && outer.bottom >= bottom;
}

bool Overlaps(const SurfaceNote& n, int left, int top, int right, int bottom)
{
    return n.left < right && left < n.right && n.top < bottom && top < n.bottom;
}

bool IsEmpty(const SurfaceNote& n) { return n.right <= n.left || n.bottom <= n.top; }

bool Overlaps(const PixelArea& a, int left, int top, int right, int bottom)
{
    return a.left < right && left < a.right && a.top < bottom && top < a.bottom;
}

PixelArea Intersection(const PixelArea& a, const PixelArea& b)
{
    const PixelArea i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return i.left < i.right && i.top < i.bottom ? i : PixelArea{};
}

PixelArea BoundingBox(const PixelArea& a, const PixelArea& b)
{
    if (a.left >= a.right) return b;
    if (b.left >= b.right) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Same(const SurfaceNote& a, const SurfaceNote& b)
{
    return a.kind == b.kind && a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
           a.pixel == b.pixel && a.source == b.source && a.sourceX == b.sourceX && a.sourceY == b.sourceY;
}

// Whether the pixels are all black, in blocks without a branch per pixel: these looks run
// at every step of a moving bitmap.
bool AllBlack(const uint32_t* from, const uint32_t* to)
{
    constexpr ptrdiff_t kBlock = 64;
    for (; to - from >= kBlock; from += kBlock) {
        uint32_t any = 0;
        for (ptrdiff_t i = 0; i < kBlock; ++i) any |= from[i];
        if (any) return false;
    }
    uint32_t any = 0;
    for (; from < to; ++from) any |= *from;
    return any == 0;
}

}  // namespace

void* AllocatePixels(size_t bytes)
{
    if (bytes < kMappedPixelBytes) {
        void* block = std::calloc(bytes ? bytes : 1, 1);
        if (!block) throw std::bad_alloc();
        return block;
    }
    // A page that may not be touched follows the block, so a write past its end stops the
    // program at once instead of landing in another mapping.
    const size_t mapped = MappedBytes(bytes);
    void* block = mmap(nullptr, mapped + PageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    mprotect(static_cast<char*>(block) + mapped, PageSize(), PROT_NONE);
    return block;
}

void FreePixels(void* block, size_t bytes)
{
    if (bytes < kMappedPixelBytes) {
        std::free(block);
        return;
    }
    munmap(block, MappedBytes(bytes) + PageSize());
}

Surface::Surface() : stamp_(NextStamp()) {}

Surface::Surface(int w, int h) { Reset(w, h); }

Surface::Surface(const Surface& other)
    : width(other.width), height(other.height), stamp_(NextStamp()), notes_(other.notes_)
{
    other.CarryOutPending();
    pixels_ = other.pixels_;
}

Surface& Surface::operator=(const Surface& other)
{
    if (this == &other) return *this;
    width = other.width;
    height = other.height;
    other.CarryOutPending();
    pixels_ = other.pixels_;
    pending_ = {};
    snapshot_.reset();
    stamp_ = NextStamp();
    notes_ = other.notes_;
    bandTop_ = bandBottom_ = 0;
    return *this;
}

void Surface::Reset(int w, int h)
{
    width = std::max(0, w);
    height = std::max(0, h);
    pixels_ = SurfacePixels(static_cast<size_t>(width) * height);
    pending_ = {};
    snapshot_.reset();
    stamp_ = NextStamp();
    notes_.clear();
    bandTop_ = bandBottom_ = 0;
    if (width && height) notes_.push_back({SurfaceNote::Kind::Fill, 0, 0, width, height, 0, 0, 0, 0});
}

void Surface::Wrote(int left, int top, int right, int bottom)
{
    CarryOutPending();
    stamp_ = NextStamp();
    snapshot_.reset();   // copies still to be carried out keep theirs
    // A note that goes uncovers the older ones beneath it, which no longer hold there either.
    std::vector<SurfaceNote> gone{{SurfaceNote::Kind::Fill, left, top, right, bottom, 0, 0, 0, 0}};
    for (size_t i = notes_.size(); i-- > 0;) {
        const SurfaceNote& n = notes_[i];
        if (std::none_of(gone.begin(), gone.end(),
                         [&](const SurfaceNote& g) { return Overlaps(n, g.left, g.top, g.right, g.bottom); }))
            continue;
        gone.push_back(n);
        notes_.erase(notes_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Surface::Filled(int left, int top, int right, int bottom, uint32_t pixel)
{
    CarryOutPending();
    Note({SurfaceNote::Kind::Fill, left, top, right, bottom, pixel, 0, 0, 0});
    if (pixel != 0 || !Mapped() || right <= left || bottom <= top) return;
    if (top < bandBottom_ && bandTop_ < bottom) bandTop_ = bandBottom_ = 0;   // its pages may go back now
    // Whole rows lie end to end; other spans go back row by row where they hold a page.
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    if (left == 0 && right == width) {
        ReleaseBlackPages(top * rowBytes, bottom * rowBytes);
        return;
    }
    if ((right - left) * sizeof(uint32_t) < PageSize()) return;
    for (int y = top; y < bottom; ++y)
        ReleaseBlackPages(y * rowBytes + left * sizeof(uint32_t), y * rowBytes + right * sizeof(uint32_t));
}

void Surface::CopyFrom(const Surface& source, int left, int top, int right, int bottom, int sourceX, int sourceY)
{
    // What the new copy covers of the last one is never seen: only the rest is carried out,
    // for a moving bitmap a row and a column.
    std::optional<SurfaceNote> last;
    if (pending_.from && NotesBeneathPending() < notes_.size()) last = notes_.back();
    const PixelArea lastUntold = pending_.untold;
    const bool lastLeftBlack = CarryOutPendingBeside(left, top, right, bottom);
    // A snapshot is of the whole source: for a small part of a large one, such as a window,
    // the copy is made at once instead.
    const size_t area = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
    if (2 * area < source.pixels_.size()) {
        if (Mapped()) HoldBandAround(std::max(top, 0), std::min(bottom, height));
        for (int y = top; y < bottom; ++y)
            std::copy_n(source.Row(sourceY + y - top) + sourceX, right - left,
                        pixels_.data() + static_cast<size_t>(y) * width + left);
    } else {
        pending_ = {source.Snapshot(), left, top, right, bottom, sourceX, sourceY, {}};
    }
    // The notes look only outside the new copy, which the pixels already hold.
    const PixelArea untold = Copied(left, top, right, bottom, source.Stamp(), sourceX, sourceY,
                                    last ? &*last : nullptr, lastLeftBlack, lastUntold);
    if (pending_.from) pending_.untold = untold;
}

std::shared_ptr<const SurfaceSnapshot> Surface::Snapshot() const
{
    if (snapshot_ && snapshot_->stamp == stamp_) return snapshot_;
    CarryOutPending();
    snapshot_ = std::make_shared<const SurfaceSnapshot>(SurfaceSnapshot{stamp_, width, pixels_});
    return snapshot_;
}

// Carries out the pending copy on the pixels outside the rectangle, and forgets it. Returns
// whether all it carried out was black over a black fill.
bool Surface::CarryOutPendingBeside(int left, int top, int right, int bottom) const
{
    if (!pending_.from) return true;
    const size_t beneath = NotesBeneathPending();
    const PendingCopy c = std::exchange(pending_, {});
    if (right <= left && Mapped()) HoldBandAround(std::max(c.top, 0), std::min(c.bottom, height));
    // Pixels that hold the copy's already are left alone, and where the notes say so, unread:
    // the black border that a moving bitmap leaves over black then touches no page of a
    // window that holds none there.
    bool onlyBlack = true;
    auto copy = [&](int y, int from, int to) {
        if (from >= to) return;
        const uint32_t* source = c.from->Row(c.sourceY + y - c.top) + c.sourceX + (from - c.left);
        if (AllBlack(source, source + (to - from)) && !Overlaps(c.untold, from, y, to, y + 1) &&
            UnderBlackFill(beneath, y, from, to))
            return;
        onlyBlack = false;
        uint32_t* target = pixels_.data() + static_cast<size_t>(y) * width + from;
        if (!std::equal(source, source + (to - from), target)) std::copy_n(source, to - from, target);
    };
    for (int y = c.top; y < c.bottom; ++y) {
        if (y < top || y >= bottom) {
            copy(y, c.left, c.right);
            continue;
        }
        copy(y, c.left, std::min(c.right, left));
        copy(y, std::max(c.left, right), c.right);
    }
    return onlyBlack;
}

void Surface::ReadSpan(int y, int left, int right, uint32_t* out) const
{
    const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width;
    const PendingCopy& c = pending_;
    if (!c.from || y < c.top || c.bottom <= y || right <= c.left || c.right <= left) {
        std::copy(row + left, row + right, out);
        return;
    }
    const int from = std::max(left, c.left), to = std::min(right, c.right);
    const uint32_t* source = c.from->Row(c.sourceY + y - c.top) + c.sourceX - c.left;
    std::copy(row + left, row + from, out);
    std::copy(source + from, source + to, out + (from - left));
    std::copy(row + to, row + right, out + (to - left));
}

Surface::DroppedCopy Surface::DropPendingWithin(int left, int top, int right, int bottom)
{
    if (!pending_.from) return {};
    const PendingCopy& c = pending_;
    const PixelArea area = Intersection({c.left, c.top, c.right, c.bottom}, {left, top, right, bottom});
    if (area.left >= area.right) return {};
    const size_t beneath = NotesBeneathPending();
    bool black = !Overlaps(c.untold, area.left, area.top, area.right, area.bottom);
    for (int y = area.top; black && y < area.bottom; ++y) black = UnderBlackFill(beneath, y, area.left, area.right);
    CarryOutPendingBeside(left, top, right, bottom);
    return {area, black};
}

// How many of the notes, oldest first, tell what the pixels beneath the pending copy hold:
// all but its own, which is the newest since every other change carries the copy out first.
size_t Surface::NotesBeneathPending() const
{
    if (notes_.empty()) return 0;
    const SurfaceNote& last = notes_.back();
    const bool own = last.kind == SurfaceNote::Kind::Copy && last.source == pending_.from->stamp &&
                     last.left == pending_.left && last.top == pending_.top && last.right == pending_.right &&
                     last.bottom == pending_.bottom && last.sourceX == pending_.sourceX &&
                     last.sourceY == pending_.sourceY;
    return own ? notes_.size() - 1 : notes_.size();
}

// Whether the topmost of the first `end` notes over the row's span is a black fill over all
// of it, which makes the span's pixels black.
bool Surface::UnderBlackFill(size_t end, int y, int from, int to) const
{
    for (size_t i = end; i-- > 0;) {
        const SurfaceNote& n = notes_[i];
        if (Overlaps(n, from, y, to, y + 1))
            return n.kind == SurfaceNote::Kind::Fill && n.pixel == 0 && Contains(n, from, y, to, y + 1);
    }
    return false;
}

// Notes the copy; returns where the notes beneath it may not tell what its pixels hold.
PixelArea Surface::Copied(int left, int top, int right, int bottom, uint64_t source, int sourceX, int sourceY,
                          const SurfaceNote* last, bool lastLeftBlack, PixelArea lastUntold)
{
    const SurfaceNote note{SurfaceNote::Kind::Copy, left, top, right, bottom, 0, source, sourceX, sourceY};
    // The last copy's pixels beneath the new one were never reached, and stay as its notes
    // told them; a pixel that was reached lies beside the new copy now, carried out. A note
    // that goes leaves its pixels beneath the new copy untold.
    PixelArea untold = Intersection(lastUntold, {left, top, right, bottom});
    auto goes = [&](const SurfaceNote& n) {
        if (!(last && Same(n, *last)))
            untold = BoundingBox(untold, Intersection({n.left, n.top, n.right, n.bottom}, {left, top, right, bottom}));
    };
    // A bitmap moved on leaves its last copy showing only black beside the new one: over a
    // black fill that copy says nothing the fill does not, and goes, so that the notes of a
    // moving bitmap stay two however long it moves. For the last copy, just carried out,
    // that may be known already without a look at the pixels.
    for (size_t i = notes_.size(); i-- > 0;) {
        const SurfaceNote& n = notes_[i];
        if (n.kind == SurfaceNote::Kind::Copy && Overlaps(n, left, top, right, bottom) &&
            ((last && lastLeftBlack && Same(n, *last)) || ShowsOnlyTheBlackFillBeneath(i, note))) {
            goes(n);
            notes_.erase(notes_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (const SurfaceNote& n : notes_)
        if (Contains(note, n.left, n.top, n.right, n.bottom)) goes(n);
    Note(note);
    return untold;
}

void Surface::Note(const SurfaceNote& note)
{
    stamp_ = NextStamp();
    snapshot_.reset();
    if (IsEmpty(note)) return;
    // What the new note covers whole is painted over; what it covers in part still shows.
    std::erase_if(notes_, [&](const SurfaceNote& n) { return Contains(note, n.left, n.top, n.right, n.bottom); });
    if (notes_.size() == kMaxNotes) notes_.erase(notes_.begin());
    notes_.push_back(note);
}

// Whether note i, once now lies over it, shows nothing but black and lies on an older black
// fill with no note in between over what now leaves of it.
bool Surface::ShowsOnlyTheBlackFillBeneath(size_t i, const SurfaceNote& now) const
{
    const SurfaceNote& p = notes_[i];
    size_t fill = i;
    while (fill-- > 0) {
        const SurfaceNote& f = notes_[fill];
        if (f.kind == SurfaceNote::Kind::Fill && f.pixel == 0 && Contains(f, p.left, p.top, p.right, p.bottom)) break;
    }
    if (fill == static_cast<size_t>(-1)) return false;
    auto blackAndBare = [&](int y, int from, int to) {
        if (to <= from) return true;
        for (size_t between = fill + 1; between < i; ++between)
            if (Overlaps(notes_[between], from, y, to, y + 1)) return false;
        const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width;
        return AllBlack(row + from, row + to);
    };
    for (int y = p.top; y < p.bottom; ++y) {
        const bool across = y >= now.top && y < now.bottom;
        if (!across && !blackAndBare(y, p.left, p.right)) return false;
        if (across && !(blackAndBare(y, p.left, std::min(p.right, now.left)) &&
                        blackAndBare(y, std::max(p.left, now.right), p.right)))
            return false;
    }
    return true;
}

// The whole pages between the two byte offsets of the pixels, which must be black.
void Surface::ReleaseBlackPages(size_t fromByte, size_t toByte)
{
    const size_t page = PageSize();
    const size_t first = (fromByte + page - 1) / page * page, last = toByte / page * page;
    if (last <= first) return;
    // Given back, they read as zero again: black.
    madvise(reinterpret_cast<char*>(pixels_.data()) + first, last - first, MADV_DONTNEED);
}

// The band holds the rows from top to bottom and some more, and moves before a bitmap moving
// a row at a time reaches its edge: the rows it leaves go back where black, and the new
// band's pages are taken in one call, since a fault per page as the bitmap steps onto it
// costs far more.
void Surface::HoldBandAround(int top, int bottom) const
{
    const int needTop = std::max(0, top - kBandMarginRows / 2);
    const int needBottom = std::min(height, bottom + kBandMarginRows / 2);
    if (bottom <= top || (needTop >= bandTop_ && needBottom <= bandBottom_)) return;
    const int newTop = std::max(0, top - kBandMarginRows), newBottom = std::min(height, bottom + kBandMarginRows);
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    const int oldTop = bandTop_, oldBottom = bandBottom_;
    bandTop_ = newTop;
    bandBottom_ = newBottom;
    if (oldTop >= oldBottom) {
        TakePages(newTop * rowBytes, newBottom * rowBytes);
        return;
    }
    ReleaseBlackPagesBeside(oldTop * rowBytes, oldBottom * rowBytes);
    if (newBottom <= oldTop || oldBottom <= newTop) {
        TakePages(newTop * rowBytes, newBottom * rowBytes);
        return;
    }
    if (newTop < oldTop) TakePages(newTop * rowBytes, oldTop * rowBytes);
    if (oldBottom < newBottom) TakePages(oldBottom * rowBytes, newBottom * rowBytes);
}

// The pages that hold the bytes between the two offsets get their memory now; where the
// system cannot do that, they get it one by one as they are written.
void Surface::TakePages(size_t fromByte, size_t toByte) const
{
    const size_t page = PageSize();
    const size_t from = fromByte / page * page;
    const size_t to = std::min(MappedBytes(pixels_.size() * sizeof(uint32_t)), MappedBytes(toByte));
    if (from < to) madvise(reinterpret_cast<char*>(pixels_.data()) + from, to - from, MADV_POPULATE_WRITE);
}

// The pages that hold any of the bytes between the two offsets and none of the band's go
// back where black, a run of them at a time.
void Surface::ReleaseBlackPagesBeside(size_t fromByte, size_t toByte) const
{
    const size_t page = PageSize();
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    const size_t keepFrom = bandTop_ * rowBytes, keepTo = bandBottom_ * rowBytes;
    // The last, partial page stays: it holds no whole page of pixels to check.
    const size_t first = fromByte / page * page, last = std::min(MappedBytes(toByte), pixels_.size() * 4 / page * page);
    auto* base = reinterpret_cast<char*>(pixels_.data());
    size_t run = first;   // where the run of pages to give back before `at` begins
    for (size_t at = first; at < last; at += page) {
        const auto* words = reinterpret_cast<const uint32_t*>(base + at);
        if (!(at < keepTo && keepFrom < at + page) && AllBlack(words, words + page / sizeof(uint32_t))) continue;
        if (run < at) madvise(base + run, at - run, MADV_DONTNEED);
        run = at + page;
    }
    if (run < last) madvise(base + run, last - run, MADV_DONTNEED);
}

}  // namespace platform
