#include "plot/picture/svg_stage_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "plot/analysis/equation_text.h"
#include "plot/analysis/run_analysis.h"
#include "plot/picture/picture_bands.h"
#include "plot/picture/svg_equations.h"
#include "plot/picture/svg_page.h"
#include "plot/picture/svg_plot.h"
#include "support/text_counts.h"

namespace plot {
namespace {

using test_support::CountOf;

// Q = 12 (H - 0.4)^1.8 with a scatter of ln Q that grows from 0.006 at
// the lowest stage to 0.08 at the highest.
Gaugings GrowingNoise() {
  Gaugings g;
  g.title = "t";
  for (int k = 0; k < 60; ++k) {
    const double h = 0.6 + 0.045 * k;
    const double sigma = std::exp(-4.0 + 0.9 * (h - 1.93));
    g.h.push_back(h);
    g.q.push_back(12.0 * std::pow(h - 0.4, 1.8) * std::exp(1.4 * sigma * std::sin(7.0 * k)));
  }
  return g;
}

struct Drawn {
  RunResults results;
  std::string svg;
};

Drawn Draw(const Gaugings& g, bool stage_error, View view, unsigned threads = 1, int segments = 1) {
  AnalysisOptions options;
  options.b = 0.4;
  options.quadratic = false;
  options.stage_error = stage_error;
  options.segments = segments;
  options.threads = threads;
  Drawn drawn;
  drawn.results.file = "t.txt";
  drawn.results.gaugings = &g;
  RunProblem problem;
  EXPECT_TRUE(AnalyseRun(options, g, drawn.results, problem)) << problem.reason;
  PrintEquations(drawn.results, threads);
  PictureOptions picture;
  picture.view = view;
  picture.threads = threads;
  AddPredictionBands(drawn.results, picture);
  drawn.svg = *DrawRatingCurve(drawn.results, picture);
  return drawn;
}

// The power band's height at its leftmost and rightmost x, read off its
// outline: in the log-log view the same height in ln Q at every stage for
// a constant error.
struct Heights {
  double left, right;
};

Heights BandHeights(const std::string& svg) {
  const std::string start = "<path class=\"band\" d=\"M";
  const std::size_t at = svg.find(start);
  EXPECT_NE(at, std::string::npos);
  const std::size_t end = svg.find(" Z\"", at);
  EXPECT_NE(svg.find(std::string("fill=\"") + svg::kPowerColour, end), std::string::npos);
  std::map<double, std::pair<double, double>> ys;  // x -> the lowest and highest y there
  std::string d = svg.substr(at + start.size(), end - at - start.size());
  for (std::size_t i = 0; i < d.size();) {
    const std::size_t comma = d.find(',', i);
    std::size_t next = d.find(" L", comma);
    if (next == std::string::npos) next = d.size();
    const double x = std::stod(d.substr(i, comma - i));
    const double y = std::stod(d.substr(comma + 1, next - comma - 1));
    auto [it, fresh] = ys.try_emplace(x, y, y);
    if (!fresh) it->second = {std::min(it->second.first, y), std::max(it->second.second, y)};
    i = next + 2;
  }
  EXPECT_GE(ys.size(), 100u);
  const auto height = [](const std::pair<double, double>& y) { return y.second - y.first; };
  return {height(ys.begin()->second), height(ys.rbegin()->second)};
}

// The stage error's band narrows towards the low stages as its scatter
// does, where the constant error's keeps one height; its curve takes the
// power curve's place, sigma(H) printed beneath it.
TEST(SvgStageErrorTest, TheBandFollowsSigmaAtEachStage) {
  const Gaugings g = GrowingNoise();
  const Drawn stage = Draw(g, true, View::kLogLog);
  const Drawn constant = Draw(g, false, View::kLogLog);
  ASSERT_TRUE(stage.results.stage_power && stage.results.stage_error_equation);
  const Heights s = BandHeights(stage.svg);
  const Heights c = BandHeights(constant.svg);
  EXPECT_GT(s.right, 4 * s.left);
  EXPECT_LT(c.right, 1.5 * c.left);
  EXPECT_GT(c.right, 0.67 * c.left);
  EXPECT_EQ(CountOf(stage.svg, "class=\"band\""), 1u);
  EXPECT_EQ(CountOf(stage.svg, "class=\"curve\""), 1u);
  const StageErrorEquation& printed = *stage.results.stage_error_equation;
  EXPECT_NE(stage.svg.find("power, stage error: " + svg::PowerEquationMarkup(printed.curve)), std::string::npos);
  EXPECT_NE(stage.svg.find(">" + StageSigmaText(printed) + ", the sd of ln Q at each stage<"), std::string::npos);
  EXPECT_NE(stage.svg.find("95 % prediction band, power, stage error"), std::string::npos);
  EXPECT_EQ(constant.svg.find("stage error"), std::string::npos);
  EXPECT_EQ(constant.svg.find("\u03c3(H)"), std::string::npos);
}

TEST(SvgStageErrorTest, TheSamePictureOnAnyNumberOfThreads) {
  const Gaugings g = GrowingNoise();
  for (View view : {View::kHydrometric, View::kLogLog, View::kLinear}) {
    EXPECT_EQ(Draw(g, true, view, 16).svg, Draw(g, true, view, 1).svg) << static_cast<int>(view);
  }
}

// A law in segments keeps the power curve's place, and the legend says
// that the stage error's curve is not drawn.
TEST(SvgStageErrorTest, SegmentsKeepTheirPlace) {
  const Gaugings g = GrowingNoise();
  const Drawn drawn = Draw(g, true, View::kHydrometric, 1, 2);
  ASSERT_TRUE(drawn.results.segmented && drawn.results.stage_power);
  EXPECT_NE(drawn.svg.find("power, 2 segments"), std::string::npos);
  EXPECT_NE(drawn.svg.find(">power, stage error: not drawn beside the law in segments<"), std::string::npos);
  EXPECT_EQ(drawn.svg.find("\u03c3(H)"), std::string::npos);
}

}  // namespace
}  // namespace plot
