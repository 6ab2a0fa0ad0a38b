/*
 * Turns the fitted models into drawable curves and draws them with their bands and negative
 * ranges. CurvesOf samples each model over the observed stages and computes a residual per
 * gauging; the drawing functions then work from these samples and do not evaluate the models
 * again. SplitAtZero is the shared step that separates flow from no flow, so notes, shades and
 * dashed lines agree on where a curve crosses zero. Curves flagged as not defined are skipped
 * throughout the drawing.
 */
#include "plot/svg_curves.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>
#include <utility>

#include "fit/power.h"
#include "plot/output_text.h"
#include "plot/parallel_for.h"
#include "plot/svg_equations.h"
#include "plot/svg_page.h"
#include "plot/svg_scales.h"

namespace plot::svg {

namespace {

// 241 samples make 240 equal steps between the lowest and highest stage.
constexpr int kSamples = 241;

std::string PathData(const std::vector<PagePoint>& points) {
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i) {
    d += i ? " L" : "M";
    d += Px(points[i].x);
    d += ',';
    d += Px(points[i].y);
  }
  return d;
}

// Needs at least one gauging, since the extremes of the stages are dereferenced. The fitted
// function is called from several threads at once and so must not change shared state.
template <typename Fitted>
Curve MakeCurve(std::string name, const char* colour, std::string equation, Marker marker, const Gaugings& g,
                const std::vector<BandSample>& band, Residuals kind, unsigned threads, Fitted fitted) {
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  const double h_min = *h_low;
  const double h_max = *h_high;
  Curve curve{std::move(name), colour, std::move(equation), marker, {}, band, {}, 0, true};
  for (int k = 0; k < kSamples; ++k) {
    // The last sample takes h_max itself, so rounding in the formula cannot end the curve just
    // short of or beyond the highest stage.
    const double h = k + 1 == kSamples ? h_max : h_min + (h_max - h_min) * k / (kSamples - 1);
    curve.samples.push_back({h, fitted(h)});
  }
  // Sized before the threads start: each range then writes only its own elements and the vector
  // never reallocates under them.
  curve.residuals.resize(g.h.size());
  ParallelFor(g.h.size(), threads, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) curve.residuals[i] = Residual(kind, g.q[i], fitted(g.h[i]));
  });
  for (double r : curve.residuals) curve.undefined_residuals += !std::isfinite(r);
  // One sample that is not finite is enough to mark the whole curve as not defined. Residuals are
  // counted separately and do not affect this flag.
  for (const Point& p : curve.samples) curve.defined = curve.defined && std::isfinite(p.q);
  return curve;
}

// Where a defined curve gives Q <= 0: its stretches' first and last stages.
struct NegativeRange {
  const Curve* curve;
  double from;
  double to;
};

// The ranges point into the given vector, so it must outlive them and not be resized meanwhile.
std::vector<NegativeRange> NegativeRanges(const std::vector<Curve>& curves) {
  std::vector<NegativeRange> ranges;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& stretch : SplitAtZero(curve.samples)) {
      if (stretch.negative) ranges.push_back({&curve, stretch.points.front().h, stretch.points.back().h});
    }
  }
  return ranges;
}

}  // namespace

std::vector<Curve> CurvesOf(const Gaugings& g, const std::optional<PowerModel>& power,
                            const std::optional<QuadraticModel>& quadratic, const PictureOptions& options) {
  std::vector<Curve> curves;
  if (power) {
    // The power model is fitted to the gaugings with flow alone; at or
    // below b it gives no flow, as the zero flows there say.
    std::vector<double> flowing;
    // The negated comparison counts a NaN discharge as dry too. Only then is the filtered copy of
    // the stages built; otherwise the loop below ends at once.
    const bool dry = std::any_of(g.q.begin(), g.q.end(), [](double q) { return !(q > 0); });
    for (std::size_t i = 0; dry && i < g.h.size(); ++i) {
      if (g.q[i] > 0) flowing.push_back(g.h[i]);
    }
    // The span only views one of the two vectors, so flowing must stay alive until the equation
    // has been made.
    const std::span<const double> stages = dry ? std::span<const double>(flowing) : std::span<const double>(g.h);
    curves.push_back(MakeCurve("power", kPowerColour, PowerEquation(*power, stages, options.b_given, options.threads),
                               Marker::kDot, g, options.power_band, options.residuals, options.threads,
                               [&](double h) { return h > power->b ? PowerQ(*power, h) : 0.0; }));
  }
  if (quadratic) {
    curves.push_back(MakeCurve("quadratic", kQuadraticColour, QuadraticEquation(*quadratic, g.h, options.threads),
                               Marker::kSquare, g, options.quadratic_band, options.residuals, options.threads,
                               [&](double h) { return QuadraticQ(*quadratic, h); }));
  }
  return curves;
}

// Gives NaN where the chosen kind has no meaning: the logarithm needs both discharges above 0, the
// relative form a fitted one above 0. An observed 12 against a fitted 10 gives 2, ln 1.2 or 20 %,
// depending on the kind.
double Residual(Residuals kind, double observed, double fitted) {
  switch (kind) {
    case Residuals::kAbsolute:
      return observed - fitted;
    case Residuals::kLog:
      return observed > 0 && fitted > 0 ? fit::natural_log(observed / fitted) : fit::default_nan();
    case Residuals::kRelative:
      break;
  }
  return fitted > 0 ? 100 * (observed - fitted) / fitted : fit::default_nan();
}

std::vector<Stretch> SplitAtZero(const std::vector<Point>& samples) {
  std::vector<Stretch> stretches;
  for (const Point& p : samples) {
    // Exactly zero counts as negative here, so stages where a curve gives no flow join the dashed
    // stretch.
    const bool negative = p.q <= 0;
    if (stretches.empty()) {
      stretches.push_back({negative, {p}});
      continue;
    }
    Stretch& current = stretches.back();
    if (current.negative == negative) {
      current.points.push_back(p);
      continue;
    }
    // This reference goes stale once the stretch grows, so the crossing is computed before
    // anything is appended.
    const Point& before = current.points.back();
    // Samples (1, 2) and (2, -2) cross at 1 + 1 * 2 / 4 = 1.5. The divisor cannot be zero, as only
    // one of the two discharges is above 0.
    const Point zero{before.h + (p.h - before.h) * (before.q / (before.q - p.q)), 0.0};
    current.points.push_back(zero);
    // The crossing ends one stretch and begins the next, so the drawn pieces meet without a gap.
    stretches.push_back({negative, {zero, p}});
  }
  return stretches;
}

std::vector<std::string> NegativeNotes(const std::vector<Curve>& curves) {
  std::vector<std::string> notes;
  for (const NegativeRange& range : NegativeRanges(curves)) {
    notes.push_back(range.curve->name + " gives Q \u2264 0 for H " + RoundedText(range.from, 3) + "\u2013" +
                    RoundedText(range.to, 3));
  }
  return notes;
}

void DrawNegativeShades(Page& page, const std::vector<Curve>& curves, const Scales& s) {
  // A logarithmic axis has no position for Q = 0, from which the shade would start.
  if (s.q_log()) return;
  const double foot = s.layout.main.top + s.layout.main.height;
  for (const NegativeRange& range : NegativeRanges(curves)) {
    const double from = s.x(range.from);
    const double to = s.x(range.to);
    // A range holding a single stage would have no width; one unit keeps it visible.
    page.Rect({from, s.y(0), std::max(1.0, to - from), foot - s.y(0)}, std::string("fill=\"") + kNegativeShade + "\"");
  }
}

void DrawCurves(Page& page, const std::vector<Curve>& curves, const Scales& s) {
  // A curve's dive towards 0 on a log axis ends at the panel's data area;
  // what lies at or below 0 is drawn along the strip, outside the clip.
  const PageBox area = s.DataArea();
  page.Raw("<clipPath id=\"data-area\"><rect x=\"" + Px(area.left) + "\" y=\"" + Px(area.top) + "\" width=\"" +
           Px(area.width) + "\" height=\"" + Px(area.height) + "\"/></clipPath>");
  page.Raw("<g clip-path=\"url(#data-area)\">");
  // Paths for the strip are held back until the clip group is closed, as they would otherwise be
  // cut off by it.
  std::vector<std::string> in_strip;
  for (const Curve& curve : curves) {
    if (!curve.defined || curve.band.empty()) continue;
    // Stages without bounds (none at or below b, none without degrees of
    // freedom) are left out of the outline.
    std::vector<BandSample> band;
    for (const BandSample& b : curve.band) {
      if (std::isfinite(b.low) && std::isfinite(b.high)) band.push_back(b);
    }
    // A single sample encloses no area.
    if (band.size() < 2) continue;
    std::vector<PagePoint> outline;
    // The outline runs along the upper bounds with rising stage and back along the lower ones, so
    // that closing the path gives one simple band. All bands are drawn before the curves and so
    // lie beneath them.
    for (const BandSample& b : band) outline.push_back(s.At(b.h, b.high));
    for (auto it = band.rbegin(); it != band.rend(); ++it) outline.push_back(s.At(it->h, it->low));
    page.Raw("<path class=\"band\" d=\"" + PathData(outline) + " Z\" fill=\"" + curve.colour +
             "\" fill-opacity=\"0.14\" stroke=\"none\"/>");
  }
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Stretch& stretch : SplitAtZero(curve.samples)) {
      std::vector<PagePoint> points;
      for (const Point& p : stretch.points) {
        // On a log axis the crossing itself lies at minus infinity.
        if (s.q_log() && !stretch.negative && p.q <= 0) continue;
        points.push_back(s.At(p.h, p.q));
      }
      // Dropping the crossing can leave a lone point, which makes no line.
      if (points.size() < 2) continue;
      const std::string path = "<path class=\"curve\" d=\"" + PathData(points) + "\" fill=\"none\" stroke=\"" +
                               curve.colour + "\" stroke-width=\"2.4\" stroke-linejoin=\"round\"" +
                               (stretch.negative ? " stroke-dasharray=\"7 5\"" : "") + "/>";
      if (stretch.negative && s.q_log()) {
        in_strip.push_back(path);
      } else {
        page.Raw(path);
      }
    }
  }
  page.Raw("</g>");
  for (const std::string& path : in_strip) page.Raw(path);
}

// Page positions of the samples alone; the bands are not included.
std::vector<PagePoint> CurvePoints(const std::vector<Curve>& curves, const Scales& s) {
  std::vector<PagePoint> points;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Point& p : curve.samples) points.push_back(s.At(p.h, p.q));
  }
  return points;
}

}  // namespace plot::svg
