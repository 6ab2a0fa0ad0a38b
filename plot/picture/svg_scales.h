// The axes of the picture in each view. Hydrometric: Q across on a log
// axis, H up the page, residuals in a panel beside it on the same H.
// Log-log: H - b across and Q up, both log, residuals below on the same
// H - b. Linear: H across, Q up from 0 (or below it when a curve goes
// there), residuals below. Log axes start at the smallest positive value
// and keep a strip for Q <= 0 only when a gauging or a curve lies there;
// residual axes are symmetric about 0.
#pragma once

#include <optional>
#include <vector>

#include "plot/input/observation_file.h"
#include "plot/picture/legend_placement.h"
#include "plot/picture/page_axis.h"
#include "plot/picture/svg_curves.h"
#include "plot/picture/svg_page.h"
#include "plot/views/picture_options.h"

namespace plot::svg {

struct Scales {
  View view = View::kHydrometric;
  Layout layout;
  double offset = 0.0;  // b of the log-log view
  PageAxis x, y;        // the main panel
  PageAxis rx, ry;      // the residual panel
  double residual_extent = 0.0;  // the residual axis spans -extent .. extent

  bool q_log() const { return view != View::kLinear; }
  // A gauging or curve sample on the main panel; a residual on its panel.
  PagePoint At(double h, double q) const;
  PagePoint ResidualAt(double h, double residual) const;
  // The main panel without the strips for Q <= 0.
  PageBox DataArea() const;
};

// Curves that are not defined take no part, and the others widen the Q
// axis only a little beyond the gaugings (DrawCurves cuts them there).
// `offset` is b for the log-log view (0 without a power model). Nothing
// when a range or a residual passes the largest double, or a positive value
// on a log axis lies outside 1e-300 .. 1e300. `stages` and `discharges`
// are the gaugings' ranges.
std::optional<Scales> ScalesFor(const Gaugings& gaugings, const Range& stages, const Range& discharges,
                                const std::vector<Curve>& curves, const PictureOptions& options, double offset);

}  // namespace plot::svg
