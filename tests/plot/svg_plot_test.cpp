#include "plot/svg_plot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "plot/models.h"

namespace plot {
namespace {

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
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
    const std::string svg = DrawRatingCurve("f.txt", g, FitPower(g.h, g.q, 0.0), FitQuadratic(g.h, g.q)).value();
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

}  // namespace
}  // namespace plot
