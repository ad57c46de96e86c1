// How a changed rectangle of a surface can be shown from the surface's notes: as fills and
// copies of bitmaps that the display already has, instead of the pixels themselves.
#pragma once

#include <span>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/present/presentation.h"

namespace platform::x11 {

struct NoteStep {
    const SurfaceNote* note = nullptr;
    ScreenRect area;                  // the part of the changed rectangle that the note paints
    bool pixelsAreTheSource = false;  // Copy: the surface still shows the whole copy, so its
                                      // pixels under the note can stand for the source's
};

// The steps that, painted in order, give every pixel of changed (surface coordinates, within
// the surface), without the notes that later ones hide there; false when the notes leave part
// of it uncovered, which only the pixels can then show.
bool PlanFromNotes(std::span<const SurfaceNote> notes, const ScreenRect& changed, std::vector<NoteStep>& steps);

}  // namespace platform::x11
