/*
 * Counts which cookie each simulated pick takes, drawing from the saver's shared generator; the
 * order of seeding and drawing must stay as it is for the seeds to reproduce a run.
 */
#include "tools/cookies/pick_run.h"

#include "display/cookie_pick.h"
#include "display/cookie_random.h"

namespace cookies {

PickCounts RunPicks(const MarkerList& markers, uint64_t picks, PickSeeds seeds)
{
    const CookieAtOffset cookieAt(markers);
    PickCounts counts;
    counts.perCookie.assign(markers.positions.size(), 0);
    const DWORD size = static_cast<DWORD>(markers.size);
    SeedCookieRandom(seeds.start);
    for (uint64_t i = 0; i < picks; i++) {
        const int32_t cookie = cookieAt(RandomFileOffset(size));
        if (cookie < 0) counts.none++;
        else counts.perCookie[static_cast<size_t>(cookie)]++;
        // Reseeding after the first offset is drawn leaves seeds.start in charge of that pick
        // alone.
        if (i == 0) {
            SeedCookieRandom(seeds.firstPlacement);
            NextCookieRandom();
            NextCookieRandom();
        }
        NextCookieRandom();
    }
    return counts;
}

}  // namespace cookies
