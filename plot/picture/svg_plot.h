// The rating-curve picture: the gaugings, each fitted curve over the
// observed stages and the residuals, as one self-contained SVG document.
#pragma once

#include <optional>
#include <string>

#include "plot/analysis/run_results.h"
#include "plot/base/expected.h"
#include "plot/views/picture_options.h"

namespace plot {

// The SVG text: a title from the file's first header line; a panel of the
// gaugings and the curves in the options' view, each curve over the
// observed stages on its shaded prediction band when there is one; the
// curves' exact equations in a legend placed where it covers no gauging (or
// beneath the panels when nowhere is free); and a panel of the residuals
// against stage, sharing the stage axis. On a log axis, gaugings and
// stretches of a curve at or below Q = 0 are drawn in a strip before the
// first tick and named in the legend; on a linear one a curve's stretch
// below 0 is dashed on a shaded band. Gaugings are drawn over the curves,
// smaller and translucent when there are many, each a circle of class
// "gauging" (class "gauging nonpositive" in the strip). Uses no script,
// font file or other file. Fails, with line 0 and the reason, when the
// values cannot be placed on the page: a range, a margin or a residual
// passes the largest double, so that a position would be infinite or NaN,
// or a value on a log axis lies outside 1e-300 .. 1e300. The models, their
// printed equations (PrintEquations) and the gaugings are those of
// `results`.
Expected<std::string> DrawRatingCurve(const RunResults& results, const PictureOptions& options = {});

}  // namespace plot
