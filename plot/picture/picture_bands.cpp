#include "plot/picture/picture_bands.h"

#include <cmath>

#include "plot/analysis/models.h"
#include "plot/analysis/prediction_band.h"
#include "plot/base/even_stages.h"
#include "plot/base/value_range.h"

namespace plot {

namespace {

// Enough stages that the band's outline is as smooth as the curve's.
constexpr int kSamples = 121;

template <typename BandAt>
std::vector<BandSample> Sampled(const Range& stages, BandAt band_at) {
  std::vector<BandSample> samples;
  for (const double h : EvenStages(stages.min, stages.max, kSamples)) {
    const Band band = band_at(h);
    if (std::isfinite(band.lower) && std::isfinite(band.upper)) samples.push_back({h, band.lower, band.upper});
  }
  return samples;
}

}  // namespace

void AddPredictionBands(const RunResults& results, PictureOptions& options) {
  const Gaugings& g = *results.gaugings;
  if (g.h.empty()) return;
  const Range& stages = results.stages;
  if (results.power && results.power_uncertainty) {
    const PowerModel& model = *results.power;
    const PowerUncertainty& u = *results.power_uncertainty;
    options.power_band = Sampled(stages, [&](double h) { return PowerBand(u, h, PowerQ(model, h)); });
  }
  if (results.quadratic && results.quadratic_uncertainty) {
    const QuadraticModel& model = *results.quadratic;
    const QuadraticUncertainty& u = *results.quadratic_uncertainty;
    options.quadratic_band = Sampled(stages, [&](double h) { return QuadraticBand(u, h, QuadraticQ(model, h)); });
  }
}

}  // namespace plot
