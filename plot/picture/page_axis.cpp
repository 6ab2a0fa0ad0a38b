#include "plot/picture/page_axis.h"

#include <algorithm>
#include <cmath>

#include "plot/base/figure_text.h"
#include "plot/base/output_text.h"

namespace plot {

namespace {

constexpr int kMostDecimals = 4;
constexpr double kPlainBelow = 1e6;

}  // namespace

std::optional<PageAxis> PageAxis::Linear(double low, double high, int target, double page_from, double page_to) {
  const std::optional<Axis> nice = NiceAxis(low, high, target);
  if (!nice) return std::nullopt;
  PageAxis axis;
  axis.page_from_ = page_from;
  axis.page_to_ = page_to;
  axis.data_from_ = page_from;
  axis.linear_ = *nice;
  // Fixed decimals line the labels up; where they would run long (stages
  // near 1e-12, discharges of 10^7) every label has a power of ten, so
  // that none reaches past the page's margin.
  double largest = 0;
  for (double tick : axis.linear_.ticks) largest = std::max(largest, std::fabs(tick));
  const bool powers = axis.linear_.decimals > kMostDecimals || largest >= kPlainBelow;
  for (double tick : axis.linear_.ticks) {
    axis.ticks_.push_back({axis(tick),
                           powers ? (tick == 0 ? std::string("0") : FewestPowers(tick, axis.linear_.step * 1e-6))
                                  : FixedText(tick, axis.linear_.decimals),
                           true});
  }
  return axis;
}

PageAxis PageAxis::Log(double low, double high, double page_from, double page_to, double strip) {
  PageAxis axis;
  axis.log_ = true;
  axis.page_from_ = page_from;
  axis.page_to_ = page_to;
  axis.data_from_ = page_from + (page_to > page_from ? strip : -strip);
  axis.logarithmic_ = LogScale(low, high);
  for (const LogTick& tick : axis.logarithmic_.ticks)
    axis.ticks_.push_back({axis(tick.value), tick.label, tick.decade});
  return axis;
}

double PageAxis::operator()(double v) const {
  if (std::isnan(v)) return v;
  if (!log_) {
    // Exact halves for every normal double; dividing first only where the
    // product would overflow.
    const double offset = v / 2 - linear_.min / 2;
    const double span = linear_.max / 2 - linear_.min / 2;
    const double product = offset * (page_to_ - page_from_);
    if (std::isfinite(product)) return page_from_ + product / span;
    return page_from_ + offset / span * (page_to_ - page_from_);
  }
  if (v <= 0) return (page_from_ + data_from_) / 2;
  return data_from_ + LogFraction(logarithmic_, v) * (page_to_ - data_from_);
}

}  // namespace plot
