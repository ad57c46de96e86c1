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
    while (at < markers.size) {
        const long n = file.ReadAt(at, chunk, static_cast<size_t>(std::min<uint64_t>(buffer.size(), markers.size - at)));
        if (n < 0) {
            error = file.Error();
            return false;
        }
        if (n == 0) break;
        for (const char* p = chunk; (p = static_cast<const char*>(std::memchr(p, 0x01, static_cast<size_t>(chunk + n - p))));
             p++) {
            const uint64_t position = at + static_cast<uint64_t>(p - chunk);
            if (position < reach) markers.positions.push_back(static_cast<uint32_t>(position));
            markers.total++;
        }
        at += static_cast<uint64_t>(n);
    }
    return true;
}

std::vector<int32_t> CookieAtEachOffset(const MarkerList& markers)
{
    // Sized by the plain bound on the sum of draws, so that no offset can fall outside.
    const uint64_t offsets = std::min<uint64_t>(markers.size, uint64_t{127} * 32767 + 1);
    std::vector<int32_t> cookieAt(static_cast<size_t>(offsets), -1);
    const std::vector<uint32_t>& at = markers.positions;
    // When the block at the offset holds no marker, the block at the start of the file is read.
    const int32_t fallback = !at.empty() && at[0] < std::min<uint64_t>(PickBlock, markers.size) ? 0 : -1;
    size_t next = at.size();   // first marker at or after the offset
    for (uint64_t o = offsets; o-- > 0;) {
        while (next > 0 && at[next - 1] >= o) next--;
        cookieAt[o] = next < at.size() && at[next] - o < PickBlock ? static_cast<int32_t>(next) : fallback;
    }
    return cookieAt;
}

}  // namespace cookies
