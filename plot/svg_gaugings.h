// The gaugings as points of the main panel.
#pragma once

#include "plot/observation_file.h"

namespace plot::svg {

class Page;
struct Scales;

void DrawGaugings(Page& page, const Gaugings& gaugings, const Scales& scales);

}  // namespace plot::svg
