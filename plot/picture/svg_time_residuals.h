// Time in the rating picture, for a table with a date column: the gaugings
// coloured from the oldest to the newest, and a panel of their residuals
// against date beneath the others, on the residual scale of the stage
// panel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plot/input/observation_file.h"
#include "plot/picture/legend_placement.h"
#include "plot/picture/page_axis.h"
#include "plot/picture/svg_curves.h"
#include "plot/picture/time_axis.h"
#include "plot/views/picture_options.h"

namespace plot::svg {

class Page;

// The colour of a moment `share` of the way from the oldest gauging (0) to
// the newest (1): light to dark green, apart from the curves' blue and
// orange and the red of Q <= 0.  0 -> "#78b45a";  1 -> "#00441b"
std::string DateColour(double share);

// The span of the dates of the gaugings fitted and left out (kNoDate left
// aside), and each fitted gauging's colour in it ("" where it has no date);
// nothing when no gauging has a date.
struct DateScale {
  std::int64_t first = 0, last = 0;
  std::vector<std::string> colours;  // of `dates`
  // --periods: the moments where a period starts after the first, drawn as
  // thin lines across the panel; `colours` are then the periods', which the
  // caption keys in place of the scale of dates.
  std::vector<std::int64_t> boundaries;
};
std::optional<DateScale> DateScaleOf(std::span<const std::int64_t> dates, std::span<const std::int64_t> left_out_dates);

// The panel's frame and axes below `top`: the dates across, the residuals
// up, from -extent to extent; nothing when TimeAxisFor or the residual axis
// has none.
struct TimePanel {
  PageBox box;
  TimeAxis time;
  PageAxis residual;
  PagePoint At(std::int64_t minutes, double residual_value) const;
};
std::optional<TimePanel> TimePanelOf(const DateScale& scale, double top, double extent);

// The page height the panel takes below `top`: the colour scale's legend,
// the panel, its labels and title.
inline constexpr double kTimePanelRoom = 210;

// Each defined curve's residuals of `gaugings` at their `dates`, in their
// date's colour, and those of the gaugings left out (the curve's
// left_out_residuals) hollow at theirs; residuals beyond the scale and the
// gaugings without a date counted in a note above the panel, beside the
// colour scale's legend. Above kMarkersUpTo gaugings the residuals are a
// density in each curve's colour, without the scale of dates and without
// the gaugings left out.
void DrawTimeResiduals(Page& page, const TimePanel& panel, const DateScale& scale, const Gaugings& gaugings,
                       std::span<const std::int64_t> dates, std::span<const std::int64_t> left_out_dates,
                       const std::vector<Curve>& curves, Residuals kind);

}  // namespace plot::svg
