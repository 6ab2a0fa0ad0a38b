// The residual panel: each defined curve's residual of every gauging, of the
// options' kind, against stage on the main panel's stage axis.
#pragma once

#include <vector>

#include "plot/input/observation_file.h"
#include "plot/picture/svg_curves.h"
#include "plot/views/picture_options.h"

namespace plot::svg {

class Page;
struct Scales;

// Residuals that are not defined (Q fitted <= 0) are counted in the caption,
// and so are those beyond the scale (a model whose residuals reach more
// than three times as far as the better one's), drawn as arrowheads at the
// panel's edge. A density of many is counted on up to `threads` threads.
// Returns the lowest point of the notes under a panel beside the main one
// (0 when there are none).
double DrawResidualPanel(Page& page, const Gaugings& gaugings, const std::vector<Curve>& curves, const Scales& scales,
                         Residuals kind, unsigned threads = 1);

}  // namespace plot::svg
