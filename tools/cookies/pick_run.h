// The saver's pick, run many times over a file's markers.
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>

#include "tools/cookies/pick_reach.h"

namespace cookies {

// The saver's two seeds: when its window is created, and when the first cookie is placed.
struct PickSeeds {
    WORD start = 0;
    WORD firstPlacement = 0;
};

struct PickCounts {
    std::vector<uint64_t> perCookie;   // by index into MarkerList::positions
    uint64_t none = 0;                 // picks that found no marker at all
};

// Draws as the saver does: the pick's offset, then the renderer's draws (the first
// placement once, with its own seed, and the wrap margin every time).
PickCounts RunPicks(const MarkerList& markers, uint64_t picks, PickSeeds seeds);

}  // namespace cookies
