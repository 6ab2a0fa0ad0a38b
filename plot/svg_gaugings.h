// The gaugings as points of the main panel, drawn over the curves: smaller
// and translucent when there are many, and in the strip of a log axis, as
// open red rings, when Q <= 0.
#pragma once

#include <cstddef>
#include <vector>

#include "plot/legend_placement.h"
#include "plot/observation_file.h"

namespace plot::svg {

class Page;
struct Scales;

// The marker radius for `count` gaugings: 4, 3 past 150, 2 past 600.
double GaugingRadius(std::size_t count);

// Each gauging a circle of class "gauging" ("gauging nonpositive" in the
// strip). Returns where they lie, for placing the legend; *nonpositive
// counts those in the strip.
std::vector<PagePoint> DrawGaugings(Page& page, const Gaugings& gaugings, const Scales& scales,
                                    std::size_t* nonpositive);

}  // namespace plot::svg
