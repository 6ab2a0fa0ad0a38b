#include "plot/svg_curves.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plot/output_text.h"
#include "plot/parallel_for.h"
#include "plot/svg_equations.h"
#include "plot/svg_page.h"
#include "plot/svg_scales.h"

namespace plot::svg {

namespace {

constexpr int kSamples = 241;

// A stroke-only path through `points`.
std::string PathData(const std::vector<Point>& points, const Scale& x, const Scale& y) {
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i) {
    d += i ? " L" : "M";
    d += Px(x(points[i].h));
    d += ',';
    d += Px(y(points[i].q));
  }
  return d;
}

template <typename Fitted>
Curve MakeCurve(std::string name, const char* colour, std::string equation, Marker marker, const Gaugings& g,
                Fitted fitted) {
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  const double h_min = *h_low;
  const double h_max = *h_high;
  Curve curve{std::move(name), colour, std::move(equation), marker, {}, {}, true};
  for (int k = 0; k < kSamples; ++k) {
    const double h = k + 1 == kSamples ? h_max : h_min + (h_max - h_min) * k / (kSamples - 1);
    curve.samples.push_back({h, fitted(h)});
  }
  curve.residuals.resize(g.h.size());
  ParallelFor(g.h.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) curve.residuals[i] = g.q[i] - fitted(g.h[i]);
  });
  for (const Point& p : curve.samples) curve.defined = curve.defined && std::isfinite(p.q);
  return curve;
}

}  // namespace

std::vector<Curve> CurvesOf(const Gaugings& g, const std::optional<PowerModel>& power,
                            const std::optional<QuadraticModel>& quadratic) {
  std::vector<Curve> curves;
  if (power) {
    curves.push_back(MakeCurve("power", kPowerColour, PowerEquation(*power), Marker::kDot, g,
                               [&](double h) { return PowerQ(*power, h); }));
  }
  if (quadratic) {
    curves.push_back(MakeCurve("quadratic", kQuadraticColour, XmlText(QuadraticEquation(*quadratic)), Marker::kSquare,
                               g, [&](double h) { return QuadraticQ(*quadratic, h); }));
  }
  return curves;
}

std::vector<Stretch> SplitAtZero(const std::vector<Point>& samples) {
  std::vector<Stretch> stretches;
  for (const Point& p : samples) {
    const bool negative = p.q < 0;
    if (stretches.empty()) {
      stretches.push_back({negative, {p}});
      continue;
    }
    Stretch& current = stretches.back();
    if (current.negative == negative) {
      current.points.push_back(p);
      continue;
    }
    const Point& before = current.points.back();
    const Point zero{before.h + (p.h - before.h) * (before.q / (before.q - p.q)), 0.0};
    current.points.push_back(zero);
    stretches.push_back({negative, {zero, p}});
  }
  return stretches;
}

std::vector<std::string> DrawNegativeShades(Page& page, const std::vector<Curve>& curves, const Scales& s) {
  std::vector<std::string> notes;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& stretch : SplitAtZero(curve.samples)) {
      if (!stretch.negative) continue;
      const double from = stretch.points.front().h;
      const double to = stretch.points.back().h;
      page.Raw("<rect x=\"" + Px(s.x(from)) + "\" y=\"" + Px(s.y(0)) + "\" width=\"" +
               Px(std::max(1.0, s.x(to) - s.x(from))) + "\" height=\"" + Px(kMainBottom - s.y(0)) + "\" fill=\"" +
               kNegativeShade + "\"/>");
      notes.push_back(curve.name + " gives Q < 0 for H " + RoundedText(from, 3) + "\u2013" + RoundedText(to, 3));
    }
  }
  return notes;
}

void DrawCurves(Page& page, const std::vector<Curve>& curves, const Scales& s) {
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& stretch : SplitAtZero(curve.samples)) {
      page.Raw("<path d=\"" + PathData(stretch.points, s.x, s.y) + "\" fill=\"none\" stroke=\"" + curve.colour +
               "\" stroke-width=\"2.4\" stroke-linejoin=\"round\"" +
               (stretch.negative ? " stroke-dasharray=\"7 5\"" : "") + "/>");
    }
  }
}

}  // namespace plot::svg
