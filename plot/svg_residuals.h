// The residual panel: each defined curve's residual of every gauging, of the
// options' kind, against stage on the main panel's stage axis.
#pragma once

#include <vector>

#include "plot/observation_file.h"
#include "plot/picture_options.h"
#include "plot/svg_curves.h"

namespace plot::svg {

class Page;
struct Scales;

// Residuals that are not defined (Q fitted <= 0) are counted in the caption.
// A density of many is counted on up to `threads` threads.
void DrawResidualPanel(Page& page, const Gaugings& gaugings, const std::vector<Curve>& curves, const Scales& scales,
                       Residuals kind, unsigned threads = 1);

}  // namespace plot::svg
