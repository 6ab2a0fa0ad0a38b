#include "plot/picture/picture_bands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plot/analysis/run_analysis.h"

namespace plot {
namespace {

RunResults Analysed(const Gaugings& g, const AnalysisOptions& options) {
  RunResults results;
  results.gaugings = &g;
  RunProblem problem;
  EXPECT_TRUE(AnalyseRun(options, g, results, problem)) << problem.reason;
  return results;
}

TEST(AddPredictionBandsTest, EachModelsBandSpansTheObservedStagesAroundItsCurve) {
  Gaugings g;
  g.h = {0.65, 0.9, 1.2, 1.6, 2.0, 2.5, 3.0, 3.23};
  g.q = {4.5, 10.9, 20.1, 36.0, 55.2, 84.0, 117.5, 131.0};
  AnalysisOptions options;
  options.b = 0.3;
  const RunResults results = Analysed(g, options);
  PictureOptions picture;
  AddPredictionBands(results, picture);
  ASSERT_GT(picture.power_band.size(), 100u);
  ASSERT_GT(picture.quadratic_band.size(), 100u);
  for (const std::vector<BandSample>* band : {&picture.power_band, &picture.quadratic_band}) {
    EXPECT_EQ(band->front().h, 0.65);
    EXPECT_EQ(band->back().h, 3.23);
  }
  for (const BandSample& b : picture.power_band) {
    const double q = PowerQ(*results.power, b.h);
    EXPECT_TRUE(b.low < q && q < b.high) << b.h;
  }
  for (const BandSample& b : picture.quadratic_band) {
    const double q = QuadraticQ(*results.quadratic, b.h);
    EXPECT_TRUE(b.low < q && q < b.high) << b.h;
  }
}

TEST(AddPredictionBandsTest, NoBandWithoutDegreesOfFreedom) {
  // Three gaugings: the power model has one degree of freedom, the quadratic none.
  Gaugings g;
  g.h = {1.0, 2.0, 3.0};
  g.q = {2.0, 5.0, 9.0};
  AnalysisOptions options;
  options.b = 0.0;
  const RunResults results = Analysed(g, options);
  PictureOptions picture;
  AddPredictionBands(results, picture);
  EXPECT_FALSE(picture.power_band.empty());
  EXPECT_TRUE(picture.quadratic_band.empty());
}

// Q = H^2 up to H = 6, 6 H above, scattered by a percent or two.
Gaugings Broken() {
  Gaugings g;
  for (int k = 0; k < 45; ++k) {
    const double h = 1.0 + k * 0.25;
    g.h.push_back(h);
    g.q.push_back((h < 6 ? h * h : 6 * h) * (1 + 0.015 * std::sin(3.0 * k)));
  }
  return g;
}

// The band across the segments is the analysis's own at every stage, and
// beyond the gauged stages there is a band only with --range, each side
// from the stage asked for exactly to the gauged end it adjoins.
TEST(AddPredictionBandsTest, TheSegmentsBandAndTheBandsBeyondTheGaugedStages) {
  const Gaugings g = Broken();
  AnalysisOptions options;
  options.b = 0.0;
  options.segments = 2;
  const RunResults results = Analysed(g, options);
  ASSERT_TRUE(results.segmented);
  const SegmentedPower& fit = *results.segmented;
  for (const bool range : {false, true}) {
    PictureOptions picture;
    picture.stage_from = 0.5;
    picture.stage_to = 16.0;
    picture.bands_beyond = range;
    AddPredictionBands(results, picture);
    ASSERT_GT(picture.segmented_band.size(), 100u);
    EXPECT_EQ(picture.segmented_band.front().h, 1.0);
    EXPECT_EQ(picture.segmented_band.back().h, 12.0);
    for (const BandSample& b : picture.segmented_band) {
      const Band band = SegmentedBand(fit, b.h, SegmentedQ(fit, b.h));
      EXPECT_EQ(b.low, band.lower) << b.h;
      EXPECT_EQ(b.high, band.upper) << b.h;
    }
    for (const PictureOptions::Beyond* beyond : {&picture.power_beyond, &picture.segmented_beyond}) {
      if (!range) {
        EXPECT_TRUE(beyond->below.empty() && beyond->above.empty());
        continue;
      }
      ASSERT_GE(beyond->below.size(), 3u);
      ASSERT_GE(beyond->above.size(), 3u);
      EXPECT_EQ(beyond->below.front().h, 0.5);
      EXPECT_EQ(beyond->below.back().h, 1.0);
      EXPECT_EQ(beyond->above.front().h, 12.0);
      EXPECT_EQ(beyond->above.back().h, 16.0);
    }
  }
}

}  // namespace
}  // namespace plot
