// The gaugings as points of the main panel.
#pragma once

#include "plot/observation_file.h"

namespace plot::svg {

class Page;
struct Scales;

// One marker each, or their density above kMarkersUpTo gaugings (drawn
// under the curves then, so that the curves stay visible).
void DrawGaugings(Page& page, const Gaugings& gaugings, const Scales& scales);

}  // namespace plot::svg
