// The axes of the picture: H shared by both panels, Q from 0 (or below it
// when a curve goes there) over the gaugings and the curves, and residuals
// symmetric about 0.
#pragma once

#include <optional>
#include <vector>

#include "plot/axis_ticks.h"
#include "plot/observation_file.h"
#include "plot/svg_curves.h"
#include "plot/svg_page.h"

namespace plot::svg {

struct Scales {
  Axis h_axis, q_axis, r_axis;
  Scale x;   // H, both panels
  Scale y;   // Q, the main panel
  Scale ry;  // residuals, the lower panel
};

// Curves that are not defined take no part. Nothing when a range or a
// residual passes the largest double.
std::optional<Scales> ScalesFor(const Gaugings& gaugings, const std::vector<Curve>& curves);

}  // namespace plot::svg
