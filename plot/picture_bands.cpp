#include "plot/picture_bands.h"

#include <algorithm>
#include <cmath>

#include "plot/models.h"
#include "plot/prediction_band.h"

namespace plot {

namespace {

// Enough stages that the band's outline is as smooth as the curve's.
constexpr int kSamples = 121;

template <typename BandAt>
std::vector<BandSample> Sampled(const Gaugings& g, BandAt band_at) {
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  std::vector<BandSample> samples;
  for (int k = 0; k < kSamples; ++k) {
    const double h = k + 1 == kSamples ? *h_high : *h_low + (*h_high - *h_low) * k / (kSamples - 1);
    const Band band = band_at(h);
    if (std::isfinite(band.lower) && std::isfinite(band.upper)) samples.push_back({h, band.lower, band.upper});
  }
  return samples;
}

}  // namespace

void AddPredictionBands(const RunResults& results, PictureOptions& options) {
  const Gaugings& g = *results.gaugings;
  if (g.h.empty()) return;
  if (results.power && results.power_uncertainty) {
    const PowerModel& model = *results.power;
    const PowerUncertainty& u = *results.power_uncertainty;
    options.power_band = Sampled(g, [&](double h) { return PowerBand(u, h, PowerQ(model, h)); });
  }
  if (results.quadratic && results.quadratic_uncertainty) {
    const QuadraticModel& model = *results.quadratic;
    const QuadraticUncertainty& u = *results.quadratic_uncertainty;
    options.quadratic_band = Sampled(g, [&](double h) { return QuadraticBand(u, h, QuadraticQ(model, h)); });
  }
}

}  // namespace plot
