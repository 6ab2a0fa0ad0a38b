// The power law with a stage error in the picture. Its curve nearly
// coincides with the constant error's, and what sets it apart is its band,
// as wide as sigma at each stage: so it takes the one-segment power curve's
// place, in its colour, with sigma(H) beneath its equation in the legend.
// A law in segments keeps that place, and the legend says that the stage
// error's curve is not drawn beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/analysis/run_results.h"
#include "plot/picture/svg_legend.h"

namespace plot::svg {

// Whether the power curve drawn is the stage error's: fitted, printed, and
// no law in two or three segments drawn in its place.
bool StageErrorDrawn(const RunResults& results);

// The stage error fitted but not drawn, and why, for the legend's notes;
// none otherwise.
std::optional<std::string> StageErrorNotDrawn(const RunResults& results);

// sigma(H) with the printed eta0, eta1 and Hc as a line of its own beneath
// the curve's equation, when the stage error's curve is drawn.
void AddStageSigmaLine(std::vector<LegendEntry>& entries, const RunResults& results);

}  // namespace plot::svg
