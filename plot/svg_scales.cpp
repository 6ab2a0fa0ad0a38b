#include "plot/svg_scales.h"

#include <algorithm>
#include <cmath>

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

Scales ScalesFor(const Gaugings& g, const std::vector<Curve>& curves, const PictureOptions& options, double offset) {
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  const double h_min = *h_low;
  const double h_max = *h_high;
  double q_low = *std::min_element(g.q.begin(), g.q.end());
  double q_high = *std::max_element(g.q.begin(), g.q.end());
  bool nonpositive = !(q_low > 0);
  double q_positive_low = q_high > 0 ? q_high : 1.0;
  for (double q : g.q) {
    if (q > 0) q_positive_low = std::min(q_positive_low, q);
  }
  double residual_extent = LeastExtent(options.residuals, q_high);
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    auto take = [&](double q) {
      if (!std::isfinite(q)) return;
      q_low = std::min(q_low, q);
      q_high = std::max(q_high, q);
      nonpositive = nonpositive || q <= 0;
    };
    for (const Point& p : curve.samples) take(p.q);
    for (const BandSample& b : curve.band) {
      take(b.low);
      take(b.high);
    }
    for (double r : curve.residuals) {
      if (std::isfinite(r)) residual_extent = std::max(residual_extent, std::fabs(r));
    }
  }
  const double q_strip = nonpositive ? kStrip : 0.0;
  // A little room at the ends of linear axes keeps the outermost points
  // off the frame.
  const double h_room = (h_max - h_min) * 0.02;
  const double q_room = (q_high - std::min(0.0, q_low)) * 0.02;

  Scales s;
  s.view = options.view;
  s.layout = LayoutOf(options.view);
  s.offset = offset;
  const PageBox& m = s.layout.main;
  const PageBox& r = s.layout.residual;
  const double m_right = m.left + m.width;
  const double m_bottom = m.top + m.height;
  switch (options.view) {
    case View::kHydrometric:
      s.x = PageAxis::Log(q_positive_low, q_high, m.left, m_right, q_strip);
      s.y = PageAxis::Linear(h_min - h_room, h_max + h_room, 8, m_bottom, m.top);
      s.rx = PageAxis::Linear(-residual_extent, residual_extent, 4, r.left, r.left + r.width);
      s.ry = s.y;
      return s;
    case View::kLogLog:
      s.x = PageAxis::Log(h_min - offset, h_max - offset, m.left, m_right, h_min - offset > 0 ? 0.0 : kStrip);
      s.y = PageAxis::Log(q_positive_low, q_high, m_bottom, m.top, q_strip);
      break;
    case View::kLinear:
      s.x = PageAxis::Linear(h_min - h_room, h_max + h_room, 8, m.left, m_right);
      s.y = PageAxis::Linear(std::min(0.0, q_low), q_high + q_room, 6, m_bottom, m.top);
      break;
  }
  s.rx = s.x;
  s.ry = PageAxis::Linear(-residual_extent, residual_extent, 4, r.top + r.height, r.top);
  return s;
}

}  // namespace plot::svg
