// What the picture shows: its view of the gaugings and curves, its kind of
// residuals, and the prediction bands to shade when the analysis gives them.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace plot {

// kHydrometric: stage up the page, discharge across it on a log axis, as
// rating curves are drawn in hydrometric practice. kLogLog: log Q against
// log (H - b), where a power law with the right b is a straight line.
// kLinear: Q up the page against H, both linear.
enum class View { kHydrometric, kLogLog, kLinear };

// kRelative: 100 (Q observed - Q fitted) / Q fitted, percent. kLog:
// ln(Q observed / Q fitted). kAbsolute: Q observed - Q fitted.
enum class Residuals { kRelative, kLog, kAbsolute };

// A model's 95 % prediction band at one stage.
struct BandSample {
  double h = 0.0, low = 0.0, high = 0.0;
};

struct PictureOptions {
  View view = View::kHydrometric;
  Residuals residuals = Residuals::kRelative;
  bool b_given = true;                                 // b typed by the user, printed as typed
  std::vector<BandSample> power_band, quadratic_band;  // empty: not shaded
  std::vector<BandSample> segmented_band;              // two or three segments: across them
  unsigned threads = 1;                                // for the residuals of many gaugings
  std::string power_missing;                           // why the power model asked for has no curve
  // --table-range or --range: the stages the curves are drawn over, dashed beyond the
  // gauged ones; NaN for the gauged stages' own ends.
  double stage_from = std::numeric_limits<double>::quiet_NaN();
  double stage_to = std::numeric_limits<double>::quiet_NaN();
  // --range: the bands too beyond the gauged stages, lighter, below and above them.
  bool bands_beyond = false;
  struct Beyond {
    std::vector<BandSample> below, above;
  };
  Beyond power_beyond, quadratic_beyond, segmented_beyond;
  // --error stage: the band of the power law with sigma(H), as wide as sigma at each stage.
  std::vector<BandSample> stage_error_band;
  Beyond stage_error_beyond;
};

}  // namespace plot
