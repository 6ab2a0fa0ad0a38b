// A fitted rating kept as a file of its own: what other tools import and
// what qhfit-plot reads back to apply it. The file is JSON, "kind": "rating",
// "version": 1, laid out by schemas/rating-1.schema.json and described in
// qhfit-plot(1); periods and segments are arrays, and the model and the error
// model say their "kind", so that periods, segments and further models fit
// into version 1. Every number is the shortest text that reads back as the
// same double, so that reading the file gives every bit the run had.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/analysis/run_results.h"
#include "plot/base/expected.h"

namespace plot {

inline constexpr int kRatingVersion = 1;

// The centred least squares in log space that the intervals are made of
// (plot/analysis/linear_least_squares.h): with them a reader recomputes
// the prediction band with the run's own arithmetic.
struct RatingDesign {
  std::size_t n = 0;
  std::vector<double> mean;                  // of ln(H - b) (and of -m / (H - b) with b estimated)
  std::vector<std::vector<double>> inverse;  // of the centred cross-products
};

// One stage range of one period under one model, the power model
// Q = a (H - b)^m with a log-normal error: ln Q = ln(a (H - b)^m) + e, e
// normal with mean 0 and standard deviation sigma ("log_normal") or
// sigma(H) = exp(eta0 + eta1 (H - centre)) ("log_normal_stage").
struct RatingSegment {
  // The gaugings' smallest and largest stage; in segments, a segment's
  // inner ends are its breakpoints (it holds stage_from < H <= stage_to).
  double stage_from = 0.0;
  double stage_to = 0.0;
  std::string model = "power";
  double a = 0.0;
  double b = 0.0;
  double m = 0.0;
  bool b_estimated = false;
  std::string error_model = "log_normal";
  // NaN (null in the file) without degrees of freedom; log_normal alone.
  double sigma = 0.0;
  // log_normal_stage alone.
  double centre = 0.0;
  double eta0 = 0.0;
  double eta1 = 0.0;
  double degrees_of_freedom = 0.0;
  double t95 = 0.0;
  // Of ln a, m, with b estimated b, and with the stage error eta0 and eta1:
  // sigma^2 times the design's, or the inverse of the stage error's
  // information.
  std::vector<std::string> covariance_of;
  std::vector<std::vector<double>> covariance;
  // The one power law's with log_normal; none with the stage error (its
  // covariance is what its band uses) nor in segments (the period's
  // segmented fit has the design of them all).
  bool has_design = true;
  RatingDesign design;
};

// A breakpoint of segments with its 95 % profile-likelihood interval;
// an open side's bound is where the search stopped.
struct RatingBreakpoint {
  double value = 0.0;
  double lower = 0.0;
  double upper = 0.0;
  bool lower_open = false;
  bool upper_open = false;
};

// The fit of a period's two or three segments together: their breakpoints,
// the changes of exponent d_j = m_{j+1} - m_j as fitted, and the Jacobian's
// least squares (ln(H - b), the hinges, d/db with b estimated, d/dx_j)
// that the band is made of, with the covariance of every parameter.
struct RatingSegmentedFit {
  std::vector<RatingBreakpoint> breakpoints;
  std::vector<double> changes;
  std::vector<std::string> covariance_of;
  std::vector<std::vector<double>> covariance;
  bool has_design = true;  // false (null): the Jacobian left the least squares singular
  RatingDesign design;
};

struct RatingPeriod {
  std::string from;  // ISO 8601 dates of the first and last gauging; empty without dates
  std::string to;
  std::size_t gaugings = 0;
  std::vector<RatingSegment> segments;
  // The days the rating holds for, both included (empty: open), when it was
  // made for a span (--period, --periods); without, one period holds at
  // every date and several from their first to their last gauging.
  bool has_validity = false;
  std::string valid_from = {};
  std::string valid_to = {};
  // With two or three segments: their fit together.
  std::optional<RatingSegmentedFit> segmented = {};
};

struct RatingFile {
  int version = kRatingVersion;
  std::string program_version;
  std::string source_file;  // as given on the command line
  std::string source_sha256;
  std::string title;
  std::string h_unit;
  std::string q_unit;
  std::size_t gaugings = 0;
  std::vector<RatingPeriod> periods;
};

// The rating of a run, the whole record one period: the power model in one
// segment, the power law in the segments of --segments, the model that
// --segments auto chose, or with --error stage the power law with its
// stage error. Fails, one line, when the run has no such model with its
// uncertainty (--model quadratic, no b found, no fit with the stage error,
// the quadratic chosen): there is no rating to keep.
Expected<RatingFile> RatingOf(const RunResults& results, const std::string& source_sha256,
                              const std::string& program_version);

// The file's text, indented, ending with a line end. Cannot fail.
std::string RatingJson(const RatingFile& rating);

// The rating in `text`, strictly as RatingJson writes it: no member left
// out or unknown, each of its type, the members of segments agreeing with
// one another. Fails with the line and one line saying what is wrong and
// where:
//   line 7: periods[0].segments[0].model.kind is "quadratic"; version 1 knows "power"
Expected<RatingFile> ReadRating(std::string_view text);

}  // namespace plot
