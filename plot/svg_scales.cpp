/*
 * Finds the ranges of stage, discharge and residual over the gaugings and defined curves, then
 * builds the four axes on the page boxes of the chosen view. The panels share one stage axis by
 * copying it, so At and ResidualAt must treat stage alike, including the offset subtracted in the
 * log-log view. If one axis cannot be built, there are no scales at all.
 */
#include "plot/svg_scales.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot::svg {

namespace {

constexpr double kStrip = 22;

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
  // One percent of the largest discharge, so 50 gives 0.5. Without a positive discharge a fixed
  // extent keeps the axis from collapsing or turning round.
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
    // The width is reduced before left is overwritten, so the right edge stays put: with strip_to
    // at 118, a box at 96 of width 834 becomes 118 and 812, still ending at 930. The y strip is at
    // the bottom, so there only the height shrinks.
    area.width -= x.strip_to() - area.left;
    area.left = x.strip_to();
  }
  if (y.log()) area.height = y.strip_to() - area.top;
  return area;
}

std::optional<Scales> ScalesFor(const Gaugings& g, const std::vector<Curve>& curves, const PictureOptions& options,
                                double offset) {
  // Needs at least one gauging, as the results are dereferenced at once.
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  const double h_min = *h_low;
  const double h_max = *h_high;
  double q_low = *std::min_element(g.q.begin(), g.q.end());
  double q_high = *std::max_element(g.q.begin(), g.q.end());
  bool nonpositive = !(q_low > 0);
  // The log axis of Q starts at the smallest positive gauging: for -1, 0, 2 and 5 that is 2.
  // Curves do not lower it. With no positive gauging it starts from 1.
  double q_positive_low = q_high > 0 ? q_high : 1.0;
  for (double q : g.q) {
    if (q > 0) q_positive_low = std::min(q_positive_low, q);
  }
  // Taken before the curves can raise q_high, so the least extent depends on the gaugings alone.
  double residual_extent = LeastExtent(options.residuals, q_high);
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    auto take = [&](double q) {
      // One infinite or NaN value would spoil the range for everything else.
      if (!std::isfinite(q)) return;
      q_low = std::min(q_low, q);
      q_high = std::max(q_high, q);
      nonpositive = nonpositive || q <= 0;
    };
    for (const Point& p : curve.samples) take(p.q);
    for (const BandSample& b : curve.band) {
      // A band's lower bound at or below 0 runs off a log axis: it asks
      // for no strip, which stands for gaugings and curves alone.
      if (b.low > 0 || options.view == View::kLinear) take(b.low);
      take(b.high);
    }
    for (double r : curve.residuals) {
      if (std::isfinite(r)) residual_extent = std::max(residual_extent, std::fabs(r));
    }
  }
  const double q_strip = nonpositive ? kStrip : 0.0;
  // A little room at the ends of linear axes keeps the outermost points
  // off the frame. In halves, and held within the doubles, so that data near
  // the largest double still get an axis.
  constexpr double kLargest = std::numeric_limits<double>::max();
  // Halving first keeps the difference of two huge values of opposite sign from overflowing. The
  // room is 2% of the range: stages 1 to 3 give 0.04, an axis from 0.96 to 3.04.
  const double h_room = (h_max / 2 - h_min / 2) * 0.04;
  // Discharge gets room at the top only, measured from 0 or from the lowest value below it, so the
  // linear axis can start exactly at 0.
  const double q_room = (q_high / 2 - std::min(0.0, q_low) / 2) * 0.04;
  const double h_from = std::max(h_min - h_room, -kLargest);
  const double h_to = std::min(h_max + h_room, kLargest);
  const double q_to = std::min(q_high + q_room, kLargest);

  Scales s;
  s.view = options.view;
  s.layout = LayoutOf(options.view);
  s.offset = offset;
  const PageBox& m = s.layout.main;
  const PageBox& r = s.layout.residual;
  const double m_right = m.left + m.width;
  const double m_bottom = m.top + m.height;
  std::optional<PageAxis> x, y, rx, ry;
  switch (options.view) {
    case View::kHydrometric:
      x = PageAxis::Log(q_positive_low, q_high, m.left, m_right, q_strip);
      // Axes that run up the page are given the bottom edge first, since page y grows downward.
      y = PageAxis::Linear(h_from, h_to, 8, m_bottom, m.top);
      rx = PageAxis::Linear(-residual_extent, residual_extent, 4, r.left, r.left + r.width);
      ry = y;
      break;
    case View::kLogLog:
      // The strip here is for stages at or below the offset, independent of q_strip: a lowest
      // stage of 0.5 needs none with offset 0.3 but one with 0.6.
      x = PageAxis::Log(h_min - offset, h_max - offset, m.left, m_right, h_min - offset > 0 ? 0.0 : kStrip);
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
