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

}  // namespace
}  // namespace plot
