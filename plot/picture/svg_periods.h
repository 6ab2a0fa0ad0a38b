// The rating picture of a --periods run: every period's curve over its own
// gaugings' stages in a colour of its own, the gaugings and their residuals
// in their period's colour (each residual against its own period's curve),
// and the panel against date with a thin line where each period starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/analysis/run_results.h"
#include "plot/base/expected.h"
#include "plot/picture/svg_curves.h"
#include "plot/picture/svg_time_residuals.h"
#include "plot/views/period_view.h"
#include "plot/views/picture_options.h"

namespace plot {

namespace svg {

// Period k's colour (from 0), a qualitative palette apart from the curves'
// blue and orange, the red of Q <= 0, the greens of the date scale and the
// near-black of the gaugings; kMostPeriods colours, then again from the first.
//   0 -> "#7b3294";  1 -> "#b8860b"
const char* PeriodColour(std::size_t k);

// What the picture of periods draws in place of one run's own: a curve a
// period (bands and stretches beyond the gauged stages left to each
// period's own picture), the gaugings' colours and the boundaries in
// `dates`, b in the subtitle, what is not drawn, and the breakpoints of
// the periods fitted in segments.
struct PeriodsLook {
  std::vector<Curve> curves;
  // The same named by number alone, for the caption of the residuals
  // against stage, which five periods' names would carry past the page
  // beside the rating panel.
  std::vector<Curve> residual_curves;
  DateScale dates;
  double offset = 0.0;                           // b of the log-log view
  std::string b_text;                            // " · b = 0.2 (given)", as the subtitle ends
  std::vector<std::string> missing;              // "period 2: not drawn, ..." (plain text)
  std::vector<const SegmentedPower*> segmented;  // each period's law in segments, its breakpoints drawn
};

}  // namespace svg

// The rating picture of one run (DrawRatingCurve), or with `periods` that of
// the periods, `results` then holding every period's gaugings. Fails as
// DrawRatingCurve does.
Expected<std::string> DrawRatingPicture(const RunResults& results, const PictureOptions& options,
                                        const svg::PeriodsLook* periods);

// The picture of `periods` (two or more, in time order, each with its
// gaugings' dates) in the view and residuals of `options`. Fails as
// DrawRatingCurve does.
Expected<std::string> DrawPeriods(const std::vector<PeriodView>& periods, const PictureOptions& options);

}  // namespace plot
