#include "plot/svg_scales.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot::svg {

std::optional<Scales> ScalesFor(const Gaugings& g, const std::vector<Curve>& curves) {
  const auto [h_low, h_high] = std::minmax_element(g.h.begin(), g.h.end());
  const double h_min = *h_low;
  const double h_max = *h_high;
  double q_low = 0.0;
  double q_high = *std::max_element(g.q.begin(), g.q.end());
  q_low = std::min(q_low, *std::min_element(g.q.begin(), g.q.end()));
  double residual_extent = 0.0;
  for (const Curve& curve : curves) {
    if (!curve.defined) continue;
    for (const Point& p : curve.samples) {
      q_low = std::min(q_low, p.q);
      q_high = std::max(q_high, p.q);
    }
    for (double r : curve.residuals) residual_extent = std::max(residual_extent, std::fabs(r));
  }
  // A little room at the ends keeps the outermost points off the frame.
  // In halves, and held within the doubles, so that data near the largest
  // double still get an axis.
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double h_room = (h_max / 2 - h_min / 2) * 0.04;
  const double q_room = (q_high / 2 - q_low / 2) * 0.04;
  const std::optional<Axis> h_axis =
      NiceAxis(std::max(h_min - h_room, -kLargest), std::min(h_max + h_room, kLargest), 8);
  const std::optional<Axis> q_axis = NiceAxis(q_low, std::min(q_high + q_room, kLargest), 6);
  const std::optional<Axis> r_axis = NiceAxis(-residual_extent, residual_extent, 4);
  if (!h_axis || !q_axis || !r_axis) return std::nullopt;
  Scales s;
  s.h_axis = *h_axis;
  s.q_axis = *q_axis;
  s.r_axis = *r_axis;
  s.x = {s.h_axis.min, s.h_axis.max, kLeft, kRight};
  s.y = {s.q_axis.min, s.q_axis.max, kMainBottom, kMainTop};
  s.ry = {s.r_axis.min, s.r_axis.max, kResidualBottom, kResidualTop};
  return s;
}

}  // namespace plot::svg
