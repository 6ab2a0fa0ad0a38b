#include "plot/picture/svg_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "plot/analysis/run_analysis.h"
#include "plot/command/arguments.h"
#include "plot/picture/picture_bands.h"
#include "plot/picture/svg_curves.h"
#include "plot/picture/svg_page.h"
#include "plot/picture/svg_scales.h"
#include "support/text_counts.h"

namespace plot {
namespace {

using test_support::CountOf;

// The results a run of FILE `file` draws: both models with b given, or the
// quadratic alone, and their printed equations.
RunResults Analysed(const std::string& file, const Gaugings& g, std::optional<double> b) {
  AnalysisOptions options;
  options.b = b;
  options.power = b.has_value();
  RunResults r;
  r.file = file;
  r.gaugings = &g;
  RunProblem problem;
  EXPECT_TRUE(AnalyseRun(options, g, r, problem)) << problem.reason;
  PrintEquations(r, 1);
  return r;
}

// Gaugings on Q = 2 H^1.5 with a little scatter, spread over the stages.
Gaugings Scatter(std::size_t n) {
  Gaugings g;
  g.title = "t";
  for (std::size_t i = 0; i < n; ++i) {
    const double h = 0.5 + static_cast<double>(i % 997) / 250.0;
    g.h.push_back(h);
    g.q.push_back(2.0 * h * (1.0 + static_cast<double>(i % 7) / 100.0));
  }
  return g;
}

// Up to a few thousand gaugings each is a marker; beyond, the picture shows
// their density, says so, and stays small however many there are.
TEST(DrawRatingCurveTest, ManyGaugingsAreShadedAndTheCountStated) {
  const struct {
    std::size_t n;
    bool shaded;
  } cases[] = {{5000, false}, {5001, true}, {400'000, true}};
  for (const auto& c : cases) {
    const Gaugings g = Scatter(c.n);
    const std::string svg = *DrawRatingCurve(Analysed("f.txt", g, 0.0));
    const std::string count = "n = " + std::to_string(c.n);
    EXPECT_NE(svg.find(count + (c.shaded ? ", shaded by count per cell)" : ")")), std::string::npos) << c.n;
    // Markers: the gaugings and the power residuals as circles, the
    // quadratic residuals as squares; the legend has one circle.
    EXPECT_EQ(CountOf(svg, "<circle"), c.shaded ? 1 : 2 * c.n + 1) << c.n;
    if (c.shaded) {
      EXPECT_LT(svg.size(), std::size_t{1} << 20) << c.n;
    }
  }
}

// The shading's counts and the printed equations' checks are taken in
// parts on threads: the picture must not change by a byte.
TEST(DrawRatingCurveTest, ThreadsDrawTheSamePicture) {
  const Gaugings g = Scatter(400'000);
  const RunResults results = Analysed("f.txt", g, 0.0);
  PictureOptions options;
  const std::string one = *DrawRatingCurve(results, options);
  options.threads = 7;
  RunResults on_threads = results;
  PrintEquations(on_threads, 7);
  EXPECT_EQ(*DrawRatingCurve(on_threads, options), one);
}

Gaugings Sample() {
  Gaugings g;
  g.title = "T";
  g.h = {0.65, 0.8, 1.0, 1.4, 2.0, 2.6, 3.2};
  g.q = {4.5, 8.8, 14.0, 35.0, 75.0, 128.0, 180.0};
  return g;
}

TEST(DrawRatingCurveTest, BandsUnderCurvesUnderGaugingsUnderTheLegend) {
  const Gaugings g = Sample();
  PictureOptions options;
  for (double h : g.h) options.power_band.push_back({h, 0.9 * 29.3 * (h - 0.3), 1.1 * 29.3 * (h - 0.3)});
  options.power_band.push_back({3.3, std::nan(""), std::nan("")});  // a stage without bounds is left out
  for (View view : {View::kHydrometric, View::kLogLog, View::kLinear}) {
    options.view = view;
    const std::string svg = *DrawRatingCurve(Analysed("t.txt", g, 0.3), options);
    const std::size_t band = svg.find("class=\"band\"");
    const std::size_t curve = svg.find("class=\"curve\"");
    const std::size_t gauging = svg.find("class=\"gauging\"");
    const std::size_t legend = svg.find("class=\"legend\"");
    ASSERT_NE(band, std::string::npos);
    EXPECT_LT(band, curve);
    EXPECT_LT(svg.rfind("class=\"curve\""), gauging);
    EXPECT_LT(svg.rfind("class=\"gauging\""), legend);
    EXPECT_NE(svg.find("95 % prediction band, power"), std::string::npos);
    EXPECT_EQ(svg.find("NaN"), std::string::npos);
  }
}

TEST(DrawRatingCurveTest, EachGaugingTheWeightedFitWeighsStandsOnItsInterval) {
  Gaugings g = Sample();
  g.u = {5, 5, 8, 8, 12, 12, 20};
  const RunResults weighted = Analysed("t.csv", g, 0.3);
  ASSERT_TRUE(weighted.weighted_power);
  const std::string svg = *DrawRatingCurve(weighted, PictureOptions());
  EXPECT_EQ(CountOf(svg, "class=\"gauging-uncertainty\""), g.h.size());
  EXPECT_NE(svg.find("gaugings (n = 7, bars their own 95 % intervals)"), std::string::npos);
  // The bar of a 20 % half-width spans Q e^-0.2 to Q e^0.2: wider than that of 5 %.
  const auto span = [&](std::size_t k) {
    std::size_t at = 0;
    for (std::size_t i = 0; i <= k; ++i) at = svg.find("class=\"gauging-uncertainty\"", at + 1);
    const auto value = [&](const char* key) { return std::stod(svg.substr(svg.find(key, at) + std::string(key).size())); };
    return std::abs(value("x2=\"") - value("x1=\""));
  };
  EXPECT_GT(span(6), 2 * span(0));
  Gaugings plain = Sample();
  EXPECT_EQ(CountOf(*DrawRatingCurve(Analysed("t.csv", plain, 0.3), PictureOptions()), "gauging-uncertainty"), 0u);
}

TEST(DrawRatingCurveTest, ABandBelowZeroOpensNoStripOnALogAxis) {
  const Gaugings g = Sample();
  PictureOptions options;
  for (double h : g.h) options.quadratic_band.push_back({h, -5.0, 200.0});
  for (View view : {View::kHydrometric, View::kLogLog}) {
    options.view = view;
    const std::string svg = *DrawRatingCurve(Analysed("t.txt", g, 0.3), options);
    EXPECT_NE(svg.find("class=\"band\""), std::string::npos);
    EXPECT_EQ(svg.find(">\u2264 0</text>"), std::string::npos);
  }
}

TEST(DrawRatingCurveTest, NonPositiveDischargeIsShownNotDropped) {
  Gaugings g = Sample();
  g.q[1] = 0.0;
  PictureOptions options;
  options.view = View::kHydrometric;
  const std::string log = *DrawRatingCurve(Analysed("t.txt", g, std::nullopt), options);
  EXPECT_NE(log.find("class=\"gauging nonpositive\""), std::string::npos);
  EXPECT_NE(log.find("1 gauging with Q \u2264 0"), std::string::npos);
  EXPECT_NE(log.find(">\u2264 0</text>"), std::string::npos);
  options.view = View::kLinear;
  const std::string linear = *DrawRatingCurve(Analysed("t.txt", g, std::nullopt), options);
  EXPECT_NE(linear.find("class=\"gauging\""), std::string::npos);
  EXPECT_EQ(linear.find("nonpositive"), std::string::npos);  // 0 lies on a linear axis
}

// Q = (H - 0.5)^2 up to H = 6, 5.5 (H - 0.5) above, scattered by a percent
// or two, analysed with b = 0.5 given and `segments`.
struct Segmented {
  Gaugings g;
  RunResults r;
};
void AnalyseSegmented(Segmented& s, int segments, bool automatic) {
  s.g.title = "Broken";
  for (int k = 0; k < 45; ++k) {
    const double h = 1.0 + k * 0.25;
    s.g.h.push_back(h);
    s.g.q.push_back((h < 6 ? (h - 0.5) * (h - 0.5) : 5.5 * (h - 0.5)) * (1 + 0.015 * std::sin(3.0 * k)));
  }
  AnalysisOptions options;
  options.b = 0.5;
  options.quadratic = false;
  options.segments = segments;
  options.segments_auto = automatic;
  s.r.file = "broken.txt";
  s.r.gaugings = &s.g;
  RunProblem problem;
  ASSERT_TRUE(AnalyseRun(options, s.g, s.r, problem)) << problem.reason;
  PrintEquations(s.r, 1);
}

double Attribute(const std::string& svg, std::size_t at, const std::string& key) {
  return std::stod(svg.substr(svg.find(key + "=\"", at) + key.size() + 2));
}

// Each breakpoint's line lies at its stage on the stage axis of every view,
// inside its shaded interval; the curve beyond the gauged stages (--range)
// starts exactly at their ends; one legend line a segment.
TEST(DrawRatingCurveTest, SegmentsBreakpointsAndStagesBeyondInEveryView) {
  Segmented s;
  AnalyseSegmented(s, 2, false);
  ASSERT_TRUE(s.r.segmented && s.r.segmented->segments == 2);
  const Breakpoint& x = s.r.segmented->breakpoint[0];
  for (View view : {View::kHydrometric, View::kLogLog, View::kLinear}) {
    PictureOptions options;
    options.view = view;
    options.stage_from = 0.75;
    options.stage_to = 14.0;
    options.bands_beyond = true;
    AddPredictionBands(s.r, options);
    const std::vector<svg::Curve> curves = svg::CurvesOf(s.r, options);
    ASSERT_EQ(curves.size(), 1u);
    const svg::Curve& curve = curves.front();
    EXPECT_EQ(curve.samples.front().h, 1.0);
    EXPECT_EQ(curve.samples.back().h, 12.0);
    EXPECT_EQ(curve.below.front().h, 0.75);
    EXPECT_EQ(curve.below.back().h, 1.0);
    EXPECT_EQ(curve.above.front().h, 12.0);
    EXPECT_EQ(curve.above.back().h, 14.0);
    const std::optional<svg::Scales> scales = svg::ScalesFor(s.g, s.r.stages, s.r.discharges, curves, options, 0.5);
    ASSERT_TRUE(scales);
    svg::Page page;
    svg::DrawBreakpoints(page, *s.r.segmented, *scales);
    const std::string drawn = page.Finish(100);
    const std::size_t line = drawn.find("<line");
    const std::size_t shade = drawn.find("class=\"breakpoint-interval\"");
    ASSERT_NE(line, std::string::npos);
    ASSERT_NE(shade, std::string::npos);
    const std::size_t rect = drawn.rfind("<rect", shade);
    const bool across = view == View::kHydrometric;
    const double at = across ? scales->y(x.value) : scales->x(view == View::kLogLog ? x.value - 0.5 : x.value);
    EXPECT_EQ(svg::Px(Attribute(drawn, line, across ? "y1" : "x1")), svg::Px(at)) << static_cast<int>(view);
    EXPECT_EQ(Attribute(drawn, line, across ? "y1" : "x1"), Attribute(drawn, line, across ? "y2" : "x2"));
    const double from = Attribute(drawn, rect, across ? "y" : "x");
    const double size = Attribute(drawn, rect, across ? "height" : "width");
    EXPECT_LT(from, at);
    EXPECT_GT(from + size, at);

    const std::string svg = *DrawRatingCurve(s.r, options);
    const SegmentedEquation& printed = *s.r.segmented_equation;
    EXPECT_NE(svg.find("H &lt; " + printed.breakpoints[0] + ": Q = "), std::string::npos);
    EXPECT_NE(svg.find(printed.breakpoints[0] + ": Q = "), std::string::npos);
    EXPECT_NE(svg.find("H \u2265 " + printed.breakpoints[0] + ": Q = "), std::string::npos);
    EXPECT_EQ(CountOf(svg, "class=\"breakpoint\""), 1u);
    EXPECT_EQ(CountOf(svg, "class=\"band extrapolated\""), 2u);
    EXPECT_NE(svg.find("(--range), bands lighter"), std::string::npos);
  }
}

// --segments auto that chooses one segment draws the picture of the power
// model alone, byte for byte.
TEST(DrawRatingCurveTest, OneSegmentChosenIsThePictureOfThePowerModel) {
  const Gaugings g = Sample();
  const auto drawn = [&](bool automatic) {
    AnalysisOptions options;
    options.b = 0.3;
    options.quadratic = false;
    options.segments_auto = automatic;
    RunResults r;
    r.file = "t.txt";
    r.gaugings = &g;
    RunProblem problem;
    EXPECT_TRUE(AnalyseRun(options, g, r, problem)) << problem.reason;
    EXPECT_EQ(r.model_choice.has_value(), automatic);
    EXPECT_FALSE(r.segmented && r.segmented->segments > 1);
    PrintEquations(r, 1);
    PictureOptions picture;
    AddPredictionBands(r, picture);
    return *DrawRatingCurve(r, picture);
  };
  EXPECT_EQ(drawn(true), drawn(false));
}

}  // namespace
}  // namespace plot
