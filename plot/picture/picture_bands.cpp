/*
 * Turns each fitted model's uncertainty into lists of stage, lower bound and upper bound, and
 * stores them in the picture options. AddPredictionBands wraps a model and its uncertainty as a
 * function of stage; Sampled evaluates that function across the observed stages, and SampledBeyond
 * does so on the stretches outside them when the options ask for it. The models are handled
 * independently, so power_band and segmented_band can both be filled, and the drawing code picks
 * between them.
 */
#include "plot/picture/picture_bands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/analysis/models.h"
#include "plot/analysis/prediction_band.h"
#include "plot/analysis/segmented_power.h"
#include "plot/analysis/stage_error.h"
#include "plot/base/even_stages.h"
#include "plot/base/value_range.h"

namespace plot {

namespace {

// Enough stages that the band's outline is as smooth as the curve's.
constexpr int kSamples = 121;

template <typename BandAt>
std::vector<BandSample> Sampled(const Range& stages, BandAt band_at, int count = kSamples) {
  std::vector<BandSample> samples;
  for (const double h : EvenStages(stages.min, stages.max, count)) {
    const Band band = band_at(h);
    // A dropped stage leaves no mark: its neighbours become adjacent samples, and the list can end
    // up empty.
    if (std::isfinite(band.lower) && std::isfinite(band.upper)) samples.push_back({h, band.lower, band.upper});
  }
  return samples;
}

// Beyond the gauged stages to the options' stage_from and stage_to, as
// densely as within them; each side starts at the gauged end it adjoins.
template <typename BandAt>
PictureOptions::Beyond SampledBeyond(const Range& stages, const PictureOptions& options, BandAt band_at) {
  PictureOptions::Beyond beyond;
  // Stages 1 to 4 give 120 / 3 = 40 steps per unit, so a stretch from 4 to 5.5 gets 60 steps and
  // 61 samples.
  const double density = (kSamples - 1) / std::max(stages.max - stages.min, std::numeric_limits<double>::min());
  const auto side = [&](double from, double to) {
    if (!(to > from)) return std::vector<BandSample>();
    // A short stretch still gets 2 steps; one longer than about the gauged span stops at 121 and
    // is sampled more thinly.
    const int steps = std::clamp(static_cast<int>(std::ceil((to - from) * density)), 2, kSamples);
    return Sampled({from, to}, band_at, steps + 1);
  };
  // An infinite stage would pass the test in side, so it is stopped here; a stage inside the
  // gauged range gives an empty side.
  if (std::isfinite(options.stage_from)) beyond.below = side(options.stage_from, stages.min);
  if (std::isfinite(options.stage_to)) beyond.above = side(stages.max, options.stage_to);
  return beyond;
}

}  // namespace

void AddPredictionBands(const RunResults& results, PictureOptions& options) {
  const Gaugings& g = *results.gaugings;
  if (g.h.empty()) return;
  const Range& stages = results.stages;
  if (results.power && results.power_uncertainty) {
    const PowerModel& model = *results.power;
    const PowerUncertainty& u = *results.power_uncertainty;
    const auto band_at = [&](double h) { return PowerBand(u, h, PowerQ(model, h)); };
    options.power_band = Sampled(stages, band_at);
    if (options.bands_beyond) options.power_beyond = SampledBeyond(stages, options, band_at);
  }
  if (results.quadratic && results.quadratic_uncertainty) {
    const QuadraticModel& model = *results.quadratic;
    const QuadraticUncertainty& u = *results.quadratic_uncertainty;
    const auto band_at = [&](double h) { return QuadraticBand(u, h, QuadraticQ(model, h)); };
    options.quadratic_band = Sampled(stages, band_at);
    if (options.bands_beyond) options.quadratic_beyond = SampledBeyond(stages, options, band_at);
  }
  if (results.segmented && results.segmented->segments > 1) {
    const SegmentedPower& fit = *results.segmented;
    const auto band_at = [&](double h) { return SegmentedBand(fit, h, SegmentedQ(fit, h)); };
    options.segmented_band = Sampled(stages, band_at);
    if (options.bands_beyond) options.segmented_beyond = SampledBeyond(stages, options, band_at);
  }
  // No separate uncertainty is tested for: the bounds come from the fit alone.
  if (results.stage_power) {
    const auto band_at = [&](double h) { return StagePowerBand(*results.stage_power, h); };
    options.stage_error_band = Sampled(stages, band_at);
    if (options.bands_beyond) options.stage_error_beyond = SampledBeyond(stages, options, band_at);
  }
}

}  // namespace plot
