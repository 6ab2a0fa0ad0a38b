// A fitted rating kept as a file of its own: what other tools import and
// what qhfit-plot reads back to apply it. The file is JSON, "kind": "rating",
// "version": 1, laid out by schemas/rating-1.schema.json and described in
// qhfit-plot(1); periods and segments are arrays, and the model and the error
// model say their "kind", so that periods, segments and further models fit
// into version 1. Every number is the shortest text that reads back as the
// same double, so that reading the file gives every bit the run had.
#pragma once

#include <cstddef>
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

// One stage range of one period under one model. Version 1 writes the power
// model Q = a (H - b)^m with a log-normal error: ln Q = ln(a (H - b)^m) + e,
// e normal with mean 0 and standard deviation sigma.
struct RatingSegment {
  double stage_from = 0.0;  // the gaugings' smallest and largest stage
  double stage_to = 0.0;
  std::string model = "power";
  double a = 0.0;
  double b = 0.0;
  double m = 0.0;
  bool b_estimated = false;
  std::string error_model = "log_normal";
  // NaN (null in the file) without degrees of freedom.
  double sigma = 0.0;
  double degrees_of_freedom = 0.0;
  double t95 = 0.0;
  // Of ln a, m and, with b estimated, b: sigma^2 times the design's.
  std::vector<std::string> covariance_of;
  std::vector<std::vector<double>> covariance;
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

// The rating of a run: the whole record one period, the power model one
// segment. Fails, one line, when the run has no power model with its
// uncertainty (--model quadratic, or no b found): there is no rating to keep.
Expected<RatingFile> RatingOf(const RunResults& results, const std::string& source_sha256,
                              const std::string& program_version);

// The file's text, indented, ending with a line end. Cannot fail.
std::string RatingJson(const RatingFile& rating);

// The rating in `text`, strictly as RatingJson writes it: no member left
// out or unknown, each of its type. Fails with the line and one line saying
// what is wrong and where:
//   line 7: periods[0].segments[0].model.kind is "quadratic"; version 1 knows "power"
Expected<RatingFile> ReadRating(std::string_view text);

}  // namespace plot
