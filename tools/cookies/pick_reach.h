// How far into a cookie file the saver's pick reaches, and which cookies it takes where.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/cookies/tool_files.h"

namespace cookies {

// The generator's whole cycle of 2^32 states was walked once, drawing an offset from every
// state as RandomFileOffset does: every sum from 0 to OffsetsAllDrawnBelow - 1 occurs, larger
// ones only here and there, and none above DeepestOffset. (The plain bound, 127 draws of
// at most 32767, would be 4161409.)
constexpr uint32_t OffsetsAllDrawnBelow = 2343750;
constexpr uint32_t DeepestOffset = 2648446;
// One read of the pick, and the window in which it sees a marker.
constexpr uint32_t PickBlock = 4096;

enum class Reach { Picked, Rarely, Never };

// Whether a marker can begin the cookie that the pick takes, given the marker before it (if
// any) and the file's size as the saver sees it.
Reach ReachOfMarker(std::optional<uint64_t> previous, uint64_t marker, uint64_t size);

// The markers of a file that a pick can ever see, read from the part of the file that the
// pick can reach and no further.
struct MarkerList {
    uint64_t size = 0;                 // as the saver sees it
    uint64_t scanned = 0;              // the bytes read from the start: the pick's reach, or the whole file
    std::vector<uint32_t> positions;   // markers within the pick's reach, in file order
};
// False, with the file's error, when a read fails.
bool ScanMarkers(InputFile& file, MarkerList& markers, std::string& error);

// For an offset that RandomFileOffset can return for the file: the index of the marker whose
// cookie it takes, or -1 when neither read finds one. The markers are searched from the
// first one of the offset's 4096-byte stretch of the file, so no table per offset is held.
class CookieAtOffset {
public:
    explicit CookieAtOffset(const MarkerList& markers);
    int32_t operator()(uint32_t offset) const;

private:
    const std::vector<uint32_t>& at_;
    std::vector<uint32_t> firstFrom_;   // per stretch: index of the first marker at or after its start
    int32_t fallback_;                  // what the read at the start of the file finds
};

}  // namespace cookies
