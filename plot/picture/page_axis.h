// One axis of a picture mapped onto the page: linear with round steps, or
// logarithmic with decade ticks. A logarithmic axis keeps a strip before its
// first tick where values at or below 0 are drawn, so that a zero gauging
// or a curve's negative stretch stays visible instead of vanishing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/picture/axis_ticks.h"
#include "plot/picture/log_axis.h"

namespace plot {

class PageAxis {
 public:
  struct Tick {
    double page = 0.0;
    std::string label;  // empty: a minor tick
    bool major = true;
  };

  // [low, high] onto page_from .. page_to (either way round), with about
  // `target` intervals; nothing when NiceAxis has none (low or high not
  // finite).
  static std::optional<PageAxis> Linear(double low, double high, int target, double page_from, double page_to);

  // The positive part of [low, high] (low <= 0 taken as high / 10) onto the
  // page after a strip of `strip` pixels at page_from for values at or below
  // 0. Cannot fail.
  static PageAxis Log(double low, double high, double page_from, double page_to, double strip);

  bool log() const { return log_; }
  // Where v lies on the page; on a log axis v <= 0 gives the middle of the
  // strip, NaN gives NaN. A linear axis computes in halves, which cannot
  // overflow across the whole range of doubles.
  double operator()(double v) const;
  // A log axis's values that the strip stands for.
  bool InStrip(double v) const { return log_ && v <= 0; }
  double strip_from() const { return page_from_; }
  double strip_to() const { return data_from_; }
  double page_from() const { return page_from_; }
  double page_to() const { return page_to_; }
  const std::vector<Tick>& ticks() const { return ticks_; }

 private:
  bool log_ = false;
  double page_from_ = 0.0, page_to_ = 1.0;  // the whole axis
  double data_from_ = 0.0;                  // where its first tick lies
  Axis linear_;
  LogAxis logarithmic_;
  std::vector<Tick> ticks_;
};

}  // namespace plot
