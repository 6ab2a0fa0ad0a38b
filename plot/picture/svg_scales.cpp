#include "plot/picture/svg_scales.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/base/value_range.h"

namespace plot::svg {

namespace {

constexpr double kStrip = 22;
constexpr double kLogLeast = 1e-300;
constexpr double kLogMost = 1e300;

// How much further than the better model's a model's residuals may reach
// before they leave the residual panel.
constexpr double kResidualReach = 3.0;

// How far beyond the gaugings' spread of Q a curve may take a linear axis.
constexpr double kCurveReach = 0.25;

// The smallest residual extent, so that an exact fit still gets a
// readable axis.
double LeastExtent(Residuals kind, double q_high) {
  switch (kind) {
    case Residuals::kRelative:
      return 1.0;
    case Residuals::kLog:
      return 0.01;
    case Residuals::kAbsolute:
      break;
  }
  return q_high > 0 ? q_high * 0.01 : 0.01;
}

}  // namespace

PagePoint Scales::At(double h, double q) const {
  switch (view) {
    case View::kHydrometric:
      return {x(q), y(h)};
    case View::kLogLog:
      return {x(h - offset), y(q)};
    case View::kLinear:
      break;
  }
  return {x(h), y(q)};
}

PagePoint Scales::ResidualAt(double h, double residual) const {
  if (layout.residual_beside) return {rx(residual), ry(h)};
  return {rx(view == View::kLogLog ? h - offset : h), ry(residual)};
}

PageBox Scales::DataArea() const {
  PageBox area = layout.main;
  if (x.log()) {
    area.width -= x.strip_to() - area.left;
    area.left = x.strip_to();
  }
  if (y.log()) area.height = y.strip_to() - area.top;
  return area;
}

std::optional<Scales> ScalesFor(const Gaugings& g, const Range& stages, const Range& discharges,
                                const std::vector<Curve>& curves, const PictureOptions& options, double offset) {
  const StageSpan span = StagesDrawn(stages, options);
  const Range& gauged = stages;
  const double h_min = span.from;
  const double h_max = span.to;
  double q_low = discharges.min;
  double q_high = discharges.max;
  bool nonpositive = !(q_low > 0);
  double q_positive_low = q_high > 0 ? q_high : 1.0;
  for (double q : g.q) {
    if (q > 0) q_positive_low = std::min(q_positive_low, q);
  }
  // `discharges` may reach beyond `g` (gaugings drawn but not fitted); for
  // `g`'s own it is the same.
  if (discharges.min > 0) q_positive_low = std::min(q_positive_low, discharges.min);
  double residual_extent = LeastExtent(options.residuals, q_high);
  // The axes are the gaugings': a curve or band that runs far beyond them
  // (a quadratic turning back, a wide band at low flows) would squeeze the
  // gaugings into a corner. A curve widens the axis by up to a factor of two
  // on a log axis and a quarter of the gaugings' spread on a linear one; what
  // lies further is cut at the panel's edge, and the legend says so.
  const double spread = q_high - std::min(0.0, q_low);
  const double reach_low = options.view == View::kLinear ? q_low - spread * kCurveReach : q_positive_low / 2;
  const double reach_high = options.view == View::kLinear ? q_high + spread * kCurveReach : q_high * 2;
  const bool log_q = options.view != View::kLinear;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    // Beyond the gauged stages the reader asked for the curve (--table-range):
    // it takes a linear axis where it goes, a log one ten times as far as
    // the gaugings' Q either way.
    auto take = [&](double q, bool asked = false) {
      if (!std::isfinite(q)) return;
      nonpositive = nonpositive || q <= 0;
      if (!asked) {
        q = std::clamp(q, reach_low, reach_high);
      } else if (log_q) {
        // ... but a power curve diving to 0 towards b would take a log axis
        // down without end.
        q = std::clamp(q, reach_low / 5, reach_high * 5);
      }
      if (log_q && q <= 0) return;
      q_low = std::min(q_low, q);
      q_high = std::max(q_high, q);
      if (q > 0) q_positive_low = std::min(q_positive_low, q);
    };
    for (const Point& p : curve.samples) take(p.q);
    for (const std::vector<Point>* beyond : {&curve.below, &curve.above}) {
      for (const Point& p : *beyond) {
        if ((p.q > 0 || !log_q) && (options.view != View::kLogLog || p.h - offset > 0)) take(p.q, true);
      }
    }
    for (const BandSample& b : curve.band) {
      // A band's lower bound at or below 0 runs off a log axis: it asks
      // for no strip, which stands for gaugings and curves alone.
      if (b.low > 0 || options.view == View::kLinear) take(b.low);
      take(b.high);
    }
  }
  // The residual axis is the better model's: a model whose residuals reach
  // more than three times as far would flatten the other's to a line, so
  // its residuals beyond are drawn at the panel's edge and counted.
  std::vector<double> extents;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    double extent = 0;
    for (double r : curve.residuals) {
      if (std::isfinite(r)) extent = std::max(extent, std::fabs(r));
    }
    extents.push_back(extent);
  }
  if (!extents.empty()) {
    const double best = *std::min_element(extents.begin(), extents.end());
    for (double extent : extents) {
      if (extent <= best * kResidualReach) residual_extent = std::max(residual_extent, extent);
    }
  }
  // A log axis ends at 1e-300 and 1e300: a gauging beyond would be drawn
  // at the end as if it lay there.
  auto off_log_axis = [](double v) { return v > 0 && !(v >= kLogLeast && v <= kLogMost); };
  if (options.view != View::kLinear && std::any_of(g.q.begin(), g.q.end(), off_log_axis)) return std::nullopt;
  if (options.view == View::kLogLog && (off_log_axis(gauged.min - offset) || off_log_axis(h_max - offset))) {
    return std::nullopt;
  }
  const double q_strip = nonpositive ? kStrip : 0.0;
  // A little room at the ends of linear axes keeps the outermost points
  // off the frame. In halves, and held within the doubles, so that data near
  // the largest double still get an axis.
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double h_room = (h_max / 2 - h_min / 2) * 0.04;
  const double q_room = (q_high / 2 - std::min(0.0, q_low) / 2) * 0.04;
  const double h_from = std::max(h_min - h_room, -kLargest);
  const double h_to = std::min(h_max + h_room, kLargest);
  const double q_to = std::min(q_high + q_room, kLargest);

  Scales s;
  s.view = options.view;
  s.layout = LayoutOf(options.view);
  s.offset = offset;
  s.residual_extent = residual_extent;
  const PageBox& m = s.layout.main;
  const PageBox& r = s.layout.residual;
  const double m_right = m.left + m.width;
  const double m_bottom = m.top + m.height;
  std::optional<PageAxis> x, y, rx, ry;
  switch (options.view) {
    case View::kHydrometric:
      x = PageAxis::Log(q_positive_low, q_high, m.left, m_right, q_strip);
      y = PageAxis::Linear(h_from, h_to, 8, m_bottom, m.top);
      rx = PageAxis::Linear(-residual_extent, residual_extent, 4, r.left, r.left + r.width);
      ry = y;
      break;
    case View::kLogLog:
      // Stages drawn below b (a --table-range from under it) have no place
      // on the log axis of H - b; the strip stands for gaugings alone.
      x = PageAxis::Log(h_min - offset > 0 ? h_min - offset : (gauged.min - offset) / 4, h_max - offset, m.left,
                        m_right, gauged.min - offset > 0 ? 0.0 : kStrip);
      y = PageAxis::Log(q_positive_low, q_high, m_bottom, m.top, q_strip);
      rx = x;
      ry = PageAxis::Linear(-residual_extent, residual_extent, 4, r.top + r.height, r.top);
      break;
    case View::kLinear:
      x = PageAxis::Linear(h_from, h_to, 8, m.left, m_right);
      y = PageAxis::Linear(std::min(0.0, q_low), q_to, 6, m_bottom, m.top);
      rx = x;
      ry = PageAxis::Linear(-residual_extent, residual_extent, 4, r.top + r.height, r.top);
      break;
  }
  if (!x || !y || !rx || !ry) return std::nullopt;
  s.x = *x;
  s.y = *y;
  s.rx = *rx;
  s.ry = *ry;
  return s;
}

}  // namespace plot::svg
