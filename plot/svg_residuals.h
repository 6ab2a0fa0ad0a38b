// The lower panel: Q observed - Q fitted of every gauging for each defined
// curve, on the main panel's H scale.
#pragma once

#include <vector>

#include "plot/observation_file.h"
#include "plot/svg_curves.h"

namespace plot::svg {

class Page;
struct Scales;

void DrawResidualPanel(Page& page, const Gaugings& gaugings, const std::vector<Curve>& curves, const Scales& scales);

}  // namespace plot::svg
