#include "plot/page_axis.h"

#include <cmath>

#include "plot/output_text.h"

namespace plot {

PageAxis PageAxis::Linear(double low, double high, int target, double page_from, double page_to) {
  PageAxis axis;
  axis.page_from_ = page_from;
  axis.page_to_ = page_to;
  axis.data_from_ = page_from;
  axis.linear_ = NiceAxis(low, high, target);
  for (double tick : axis.linear_.ticks)
    axis.ticks_.push_back({axis(tick), FixedText(tick, axis.linear_.decimals), true});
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
    return page_from_ + (v - linear_.min) * (page_to_ - page_from_) / (linear_.max - linear_.min);
  }
  if (v <= 0) return (page_from_ + data_from_) / 2;
  return data_from_ + LogFraction(logarithmic_, v) * (page_to_ - data_from_);
}

}  // namespace plot
