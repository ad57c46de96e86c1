#include "tools/cookies/pick_reach.h"

#include <algorithm>
#include <cstring>

namespace cookies {

Reach ReachOfMarker(std::optional<uint64_t> previous, uint64_t marker, uint64_t size)
{
    // The marker begins the picked cookie for the offsets after the previous marker that
    // keep it within the block read there.
    const uint64_t nearest = std::max<uint64_t>(previous ? *previous + 1 : 0, marker >= PickBlock ? marker - PickBlock + 1 : 0);
    const uint64_t last = size == 0 ? 0 : size - 1;
    if (nearest <= std::min<uint64_t>(last, OffsetsAllDrawnBelow - 1)) return Reach::Picked;
    if (nearest <= std::min<uint64_t>(last, DeepestOffset)) return Reach::Rarely;
    return Reach::Never;
}

bool ScanMarkers(InputFile& file, MarkerList& markers, std::string& error)
{
    markers.size = std::min(file.Size(), SaverVisibleSize);
    const uint64_t reach = std::min<uint64_t>(markers.size, uint64_t{DeepestOffset} + PickBlock);
    std::vector<char> buffer(256 * 1024);
    char* const chunk = buffer.data();
    uint64_t at = 0;
    while (at < reach) {
        const long n = file.ReadAt(at, chunk, static_cast<size_t>(std::min<uint64_t>(buffer.size(), reach - at)));
        if (n < 0) {
            error = file.Error();
            return false;
        }
        if (n == 0) break;
        for (const char* p = chunk; (p = static_cast<const char*>(std::memchr(p, 0x01, static_cast<size_t>(chunk + n - p))));
             p++)
            markers.positions.push_back(static_cast<uint32_t>(at + static_cast<uint64_t>(p - chunk)));
        at += static_cast<uint64_t>(n);
    }
    markers.scanned = at;
    return true;
}

CookieAtOffset::CookieAtOffset(const MarkerList& markers) : at_(markers.positions)
{
    // Stretches up to the plain bound on the sum of draws, so that no offset can fall outside.
    const uint64_t offsets = std::min<uint64_t>(markers.size, uint64_t{127} * 32767 + 1);
    for (uint64_t start = 0; start <= offsets + PickBlock; start += PickBlock)
        firstFrom_.push_back(static_cast<uint32_t>(std::lower_bound(at_.begin(), at_.end(), start) - at_.begin()));
    // When the block at the offset holds no marker, the block at the start of the file is read.
    fallback_ = !at_.empty() && at_[0] < std::min<uint64_t>(PickBlock, markers.size) ? 0 : -1;
}

int32_t CookieAtOffset::operator()(uint32_t offset) const
{
    const size_t stretch = offset / PickBlock;
    const auto from = at_.begin() + firstFrom_[stretch], to = at_.begin() + firstFrom_[stretch + 1];
    // The first marker at or after the offset: in its stretch, or else the next stretch's first.
    const size_t next = static_cast<size_t>(std::lower_bound(from, to, offset) - at_.begin());
    return next < at_.size() && at_[next] - offset < PickBlock ? static_cast<int32_t>(next) : fallback_;
}

}  // namespace cookies
