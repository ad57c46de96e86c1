/*
 * Walks the notes from newest to oldest while keeping a list of the parts of the changed rectangle
 * that are not yet accounted for. A note that reaches one of those parts becomes a step, and its
 * area is cut from the list. The steps are finally reversed into painting order.
 */
#include "platform/present/x11/notes_plan.h"

#include <algorithm>

namespace platform::x11 {

namespace {

// Right and bottom are exclusive, so rectangles that merely touch have an empty intersection.
bool Empty(const ScreenRect& r) { return r.right <= r.left || r.bottom <= r.top; }

ScreenRect Area(const SurfaceNote& n) { return {n.left, n.top, n.right, n.bottom}; }

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// What of the rectangles is left outside cut, in at most four pieces each.
std::vector<ScreenRect> Subtract(const std::vector<ScreenRect>& from, const ScreenRect& cut)
{
    std::vector<ScreenRect> left;
    for (const ScreenRect& r : from) {
        const ScreenRect inside = Intersect(r, cut);
        if (Empty(inside)) {
            left.push_back(r);
            continue;
        }
        // The strips above and below take the full width, the side ones just the cut's height, so
        // no two overlap. Cutting {2, 2, 4, 4} from {0, 0, 6, 6} leaves {0, 0, 6, 2}, {0, 4, 6,
        // 6}, {0, 2, 2, 4} and {4, 2, 6, 4}.
        const ScreenRect pieces[] = {{r.left, r.top, r.right, inside.top},
                                     {r.left, inside.bottom, r.right, r.bottom},
                                     {r.left, inside.top, inside.left, inside.bottom},
                                     {inside.right, inside.top, r.right, inside.bottom}};
        for (const ScreenRect& p : pieces)
            if (!Empty(p)) left.push_back(p);
    }
    return left;
}

}  // namespace

bool PlanFromNotes(std::span<const SurfaceNote> notes, const ScreenRect& changed, std::vector<NoteStep>& steps)
{
    steps.clear();
    // Newest first: a note counts only where no later one has painted yet.
    std::vector<ScreenRect> uncovered{changed};
    for (size_t i = notes.size(); i-- > 0 && !uncovered.empty();) {
        const ScreenRect area = Intersect(Area(notes[i]), changed);
        if (Empty(area)) continue;
        const bool shows = std::any_of(uncovered.begin(), uncovered.end(),
                                       [&](const ScreenRect& u) { return !Empty(Intersect(u, area)); });
        if (!shows) continue;
        uncovered = Subtract(uncovered, area);
        // Tested over the copy's full area, even outside changed: a later note on one corner is
        // enough to clear it.
        bool whole = notes[i].kind == SurfaceNote::Kind::Copy;
        for (size_t later = i + 1; later < notes.size() && whole; ++later)
            whole = Empty(Intersect(Area(notes[later]), Area(notes[i])));
        // The step points into notes, which must therefore outlive steps.
        steps.push_back({&notes[i], area, whole});
    }
    std::reverse(steps.begin(), steps.end());
    return uncovered.empty();
}

}  // namespace platform::x11
