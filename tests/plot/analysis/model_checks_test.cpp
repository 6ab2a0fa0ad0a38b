#include "plot/analysis/model_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace plot {
namespace {

TEST(ModelChecksTest, UnfittableModelsSayWhy) {
  const struct {
    std::vector<double> h;
    const char* power;  // nullptr: fittable
    const char* quadratic;
  } cases[] = {
      {{1.2},
       "the power model needs gaugings at 2 different stages at least; there is one gauging",
       "the quadratic model needs gaugings at 3 different stages at least; there is one gauging"},
      {{1.2, 1.2, 1.2},
       "the power model needs gaugings at 2 different stages at least; all 3 gaugings are at the stage H = 1.2",
       "the quadratic model needs gaugings at 3 different stages at least; all 3 gaugings are at the stage H = 1.2"},
      {{1, 2, 1, 2},
       nullptr,
       "the quadratic model needs gaugings at 3 different stages at least; the gaugings are at 2 different stages "
       "only"},
      {{1, 2, 3}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto power = PowerUnfittable(c.h);
    const auto quadratic = QuadraticUnfittable(c.h);
    EXPECT_EQ(power.value_or(""), c.power ? c.power : "");
    EXPECT_EQ(quadratic.value_or(""), c.quadratic ? c.quadratic : "");
  }
}

TEST(ModelChecksTest, Warnings) {
  // The most decimals of any stage, wherever it stands among the others.
  const struct {
    std::vector<double> h;
    double resolution;
  } resolutions[] = {
      {{0.65, 0.68, 1.2}, 0.01}, {{131, 132}, 1.0},           {{1.2, 3, 0.65, 2.5}, 0.01}, {{2, 0.5, 0.125, 7}, 0.001},
      {{0.1 / 3}, 0.0},          {{0.5, 0.25, 0.1 / 3}, 0.0}, {{1e-9, 2}, 1e-9},           {{1e-10, 2}, 0.0},
      // Stages near 0 have the decimals of their size, not none.
      {{1e-16, 2}, 0.0},         {{6.5e-301, 3.23e-300}, 0.0}, {{0, 0.5}, 0.1},
  };
  for (const auto& c : resolutions) EXPECT_EQ(StageResolution(c.h), c.resolution) << c.h.back();

  EXPECT_FALSE(TooFewForIntervals("power model", 3, 2));
  EXPECT_EQ(TooFewForIntervals("power model with b estimated", 3, 3).value_or(""),
            "the power model with b estimated has 3 gaugings: its standard errors and intervals need 4 at least");

  EXPECT_FALSE(UnusualExponent(0.5));
  EXPECT_FALSE(UnusualExponent(5.0));
  EXPECT_TRUE(UnusualExponent(0.005));
  EXPECT_TRUE(UnusualExponent(7.2));
  EXPECT_TRUE(UnusualExponent(NAN));
  EXPECT_EQ(UnusualExponent(-0.123456).value_or(""),
            "the exponent m = -0.1235 is outside 0.5 to 5, where rating curves lie: check the gaugings and b");

  EXPECT_FALSE(OffsetNearSmallestStage(0.64, 0.65, 3.0, 0.01));
  EXPECT_TRUE(OffsetNearSmallestStage(0.645, 0.65, 3.0, 0.01));
  EXPECT_TRUE(OffsetNearSmallestStage(0.65 - 1e-12, 0.65, 3.0, 0.0));

  EXPECT_FALSE(QuadraticTurnsDown(0.0, 3.0));
  EXPECT_EQ(QuadraticTurnsDown(-0.1, 3.0).value_or(""),
            "the quadratic turns down within the observed stages (Q falls as H rises near the smallest stage)");
  EXPECT_TRUE(QuadraticTurnsDown(2.0, -1.0));
}

}  // namespace
}  // namespace plot
