#include "plot/analysis/offset_estimate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>

#include "plot/analysis/distinct_values.h"
#include "plot/analysis/linear_least_squares.h"
#include "plot/analysis/quantiles.h"
#include "plot/base/enum_words.h"
#include "plot/base/output_text.h"
#include "plot/base/parallel_for.h"
#include "plot/base/portable_math.h"
#include "plot/base/search_logarithms.h"
#include "textio/numbers.h"

namespace plot {

namespace {

// The scan of t = smallest stage - b: four points a decade from 1e-8 to
// 1e+8 times the stage range. Below the first point the lowest gauging
// dominates the line; past the last the model is ln Q linear in H to
// rounding.
constexpr int kFirstDecade = -8;
constexpr int kDecades = 16;
constexpr int kPointsPerDecade = 4;
constexpr int kGridPoints = kDecades * kPointsPerDecade + 1;
// 10^(j / 4), so that the points are the same on every platform.
constexpr double kQuarterDecades[kPointsPerDecade] = {1.0, 1.7782794100389228, 3.1622776601683795, 5.6234132519034912};

constexpr double kFarOutside = 1e300;

constexpr double kAtBound = 1e-6;

// Boost's errors as values, never exceptions: a bracket that the rounding
// of the sums spoils ends the search where it is.
using NoThrowPolicy =
    boost::math::policies::policy<boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::domain_error<boost::math::policies::ignore_error>>;

// The sum of squares as a function of t. ln(H - b) is taken as
// ln t + log1p((H - smallest) / t); the ln t that every point shares goes
// into the intercept and is left out, so that a t far above the range
// keeps the differences between the logarithms.
//
// The search takes it a hundred times or more, so an evaluation is one
// pass over blocks of a fixed size, on as many threads as the budget
// gives, with SearchLog1p. Each block's sums are taken about its own mean
// and the blocks' combined in their order (the centred sums of parts added
// with the spread of the parts' means), then the residuals in a second
// pass: the bits depend on the gaugings alone, not on the number of
// threads. The fit at b^ that the program prints is the dialogue's
// arithmetic.
class Profile {
 public:
  Profile(std::span<const double> h, std::span<const double> q)
      : above_(h.size()), y_(q.size()), x_(h.size()), blocks_((h.size() + kBlock - 1) / kBlock) {
    smallest_ = *std::min_element(h.begin(), h.end());
    for (std::size_t i = 0; i < h.size(); ++i) {
      above_[i] = h[i] - smallest_;
      y_[i] = Log(q[i]);
    }
    std::vector<double> sums(blocks_);
    EachBlock([&](std::size_t k, std::size_t from, std::size_t to) {
      sums[k] = BlockSum(from, to, [&](std::size_t i) { return y_[i]; });
    });
    const double mean_y = InOrder(sums) / count();
    for (double& y : y_) y -= mean_y;
    y_sums_.resize(blocks_);
    EachBlock([&](std::size_t k, std::size_t from, std::size_t to) {
      y_sums_[k] = BlockSum(from, to, [&](std::size_t i) { return y_[i]; });
      sums[k] = BlockSum(from, to, [&](std::size_t i) { return y_[i] * y_[i]; });
    });
    syy_ = InOrder(sums);
    blocks_of_t_.resize(blocks_);
  }

  double smallest() const { return smallest_; }
  double count() const { return static_cast<double>(y_.size()); }

  double Rss(double t) {
    if (const auto known = known_.find(t); known != known_.end()) return known->second;
    return known_[t] = RssOf(t);
  }

 private:
  // A block of the sums: below it a thread costs more than it saves.
  static constexpr std::size_t kBlock = 16384;

  struct BlockSums {
    double count = 0.0;
    double mean_x = 0.0;
    double sxx = 0.0;  // about the block's mean
    double sxy = 0.0;
  };

  double RssOf(double t) {
    const double per_t = 1.0 / t;
    EachBlock([&](std::size_t k, std::size_t from, std::size_t to) {
      SearchLogarithms(&above_[from], to - from, per_t, &x_[from]);
      BlockSums& b = blocks_of_t_[k];
      b.count = static_cast<double>(to - from);
      b.mean_x = BlockSum(from, to, [&](std::size_t i) { return x_[i]; }) / b.count;
      const auto [sxx, sxy] = SumsOfTerms<2>(from, to, [&](std::size_t i) {
        const double d = x_[i] - b.mean_x;
        return std::array<double, 2>{d * d, d * y_[i]};
      });
      b.sxx = sxx;
      b.sxy = sxy;
    });
    double sum_x = 0.0;
    for (const BlockSums& b : blocks_of_t_) sum_x += b.count * b.mean_x;
    const double mean_x = sum_x / count();
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t k = 0; k < blocks_; ++k) {
      const BlockSums& b = blocks_of_t_[k];
      const double shift = b.mean_x - mean_x;
      sxx += b.sxx + b.count * (shift * shift);
      sxy += b.sxy + shift * y_sums_[k];
    }
    if (!(sxx > 0.0) || !std::isfinite(sxx) || !std::isfinite(sxy)) return std::numeric_limits<double>::infinity();
    const double slope = sxy / sxx;
    // The residuals themselves: Syy - Sxy^2 / Sxx would lose Syy / RSS
    // units of the last place, and the flat bottom of the sum turns such
    // noise into a far larger error in b^.
    std::vector<double> sums(blocks_);
    EachBlock([&](std::size_t k, std::size_t from, std::size_t to) {
      sums[k] = BlockSum(from, to, [&](std::size_t i) {
        const double r = y_[i] - slope * (x_[i] - mean_x);
        return r * r;
      });
    });
    return InOrder(sums);
  }

  template <typename Body>
  void EachBlock(Body body) {
    const std::size_t n = y_.size();
    // One block, as every station's of a few hundred gaugings is, needs no part of its own.
    if (blocks_ == 1) return body(0, 0, n);
    RunParts(blocks_, [&](std::size_t k) { body(k, k * kBlock, std::min(n, k * kBlock + kBlock)); });
  }

  // The sums of the K terms term(i) gives over [from, to), each in four
  // interleaved partial sums, for the processor's sake (the same order on
  // every one): one pass for several sums.
  template <std::size_t K, typename Term>
  static std::array<double, K> SumsOfTerms(std::size_t from, std::size_t to, Term term) {
    std::array<std::array<double, K>, 4> part{};
    const auto add = [&](std::size_t j, std::size_t i) {
      const std::array<double, K> terms = term(i);
      for (std::size_t k = 0; k < K; ++k) part[j][k] += terms[k];
    };
    std::size_t i = from;
    for (; i + 4 <= to; i += 4) {
      for (std::size_t j = 0; j < 4; ++j) add(j, i + j);
    }
    for (std::size_t j = 0; i < to; ++i, ++j) add(j, i);
    std::array<double, K> sums;
    for (std::size_t k = 0; k < K; ++k) sums[k] = (part[0][k] + part[1][k]) + (part[2][k] + part[3][k]);
    return sums;
  }

  template <typename Term>
  static double BlockSum(std::size_t from, std::size_t to, Term term) {
    return SumsOfTerms<1>(from, to, [&](std::size_t i) { return std::array<double, 1>{term(i)}; })[0];
  }

  static double InOrder(const std::vector<double>& sums) {
    double total = 0.0;
    for (const double sum : sums) total += sum;
    return total;
  }

  double smallest_ = 0.0;
  std::vector<double> above_;
  std::vector<double> y_;  // ln Q less its mean
  std::vector<double> x_;
  std::size_t blocks_;
  std::vector<double> y_sums_;  // of y_ in each block
  double syy_ = 0.0;
  std::vector<BlockSums> blocks_of_t_;
  std::map<double, double> known_;  // the sums the search has taken
};

// The t at which the criterion n ln(RSS(t) / RSS^) - 3.841 crosses 0 going
// outwards from t^ over the scan's points `first`, `first + step`, ...;
// NaN when it never does.
double ProfileBound(Profile& profile, const std::vector<double>& grid, double t_hat, double rss_hat, int first,
                    int step) {
  const double limit = ChiSquared95OneDegree();
  // A fit that fails (+infinity) is far outside; the root finder needs finite values.
  auto criterion = [&](double t) {
    const double value = profile.count() * Log(profile.Rss(t) / rss_hat) - limit;
    return value < kFarOutside ? value : kFarOutside;
  };
  double inside = t_hat;
  const int points = static_cast<int>(grid.size());
  for (int k = first; k >= 0 && k < points; k += step) {
    if (criterion(grid[k]) > 0.0) {
      std::uintmax_t iterations = 200;
      const auto [low, high] = boost::math::tools::toms748_solve(
          criterion, std::min(inside, grid[k]), std::max(inside, grid[k]),
          boost::math::tools::eps_tolerance<double>(std::numeric_limits<double>::digits - 8), iterations,
          NoThrowPolicy());
      return low + (high - low) / 2;
    }
    inside = grid[k];
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// b^ as the dialogue's reader takes its text, so that --b with the printed
// b^, or the dialogue fed it, fits with the same bits. That reader is not
// correctly rounded for 17 digits; 15 digits it reads exactly, and they move
// b^ by less than 1e-15 of itself, far inside the search's tolerance.
double AsTyped(double b) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, b, std::chars_format::general, 15).ptr;
  double typed = b;
  if (!textio::TextToReal(std::string_view(text, end - text), &typed)) return b;
  for (int i = 0; i < 4; ++i) {
    double again = typed;
    if (!textio::TextToReal(ShortestText(typed), &again) || again == typed) return typed;
    typed = again;
  }
  return typed;
}

}  // namespace

OffsetEstimate EstimateOffset(std::span<const double> h, std::span<const double> q, std::optional<double> at_least) {
  OffsetEstimate estimate;
  if (DistinctValues(h, 3) < 3) return estimate;
  Profile profile(h, q);
  const auto [low, high] = std::minmax_element(h.begin(), h.end());
  const double range = *high - *low;
  // b >= at_least is t <= the distance from the smallest stage down to it.
  const double t_most = at_least ? *low - *at_least : std::numeric_limits<double>::infinity();
  if (!(t_most > 0.0)) {
    estimate.state = OffsetState::kZeroFlowAboveFlow;
    return estimate;
  }

  const std::vector<double> grid = OffsetScan(range, t_most, at_least.has_value());
  std::vector<double> rss(grid.size());
  for (std::size_t k = 0; k < grid.size(); ++k) rss[k] = profile.Rss(grid[k]);
  const int last = static_cast<int>(grid.size()) - 1;
  const int best = static_cast<int>(std::min_element(rss.begin(), rss.end()) - rss.begin());
  estimate.state = ScanState(best, last, at_least.has_value());
  if (estimate.state != OffsetState::kEstimated) return estimate;
  const bool to_bound = best == last && at_least;

  // Brent's method stops at a step of its tolerance times |x| plus a
  // quarter of the tolerance: a fixed floor. In units of the bracket's
  // middle point that floor is relative to t, whatever the unit of H.
  const double unit = grid[best];
  const double right = to_bound ? grid[last] : grid[best + 1];
  std::uintmax_t iterations = 500;
  const auto [s_hat, rss_hat] =
      boost::math::tools::brent_find_minima([&](double s) { return profile.Rss(s * unit); }, grid[best - 1] / unit,
                                            right / unit, std::numeric_limits<double>::digits / 2, iterations);
  const double t_hat = s_hat * unit;
  if (to_bound && AtZeroFlowBound(t_hat, t_most)) {
    estimate.state = OffsetState::kAtZeroFlowStage;
    return estimate;
  }
  estimate.state = OffsetState::kEstimated;
  estimate.b = AsTyped(profile.smallest() - t_hat);
  if (at_least) estimate.b = std::max(estimate.b, *at_least);
  estimate.log_rss = rss_hat;
  if (h.size() <= 3 || !(rss_hat > 0.0)) return estimate;

  estimate.has_interval = true;
  // Smaller t is larger b: the upper bound lies towards the smallest stage.
  const int above = static_cast<int>(std::upper_bound(grid.begin(), grid.end(), t_hat) - grid.begin());
  const double t_upper = ProfileBound(profile, grid, t_hat, rss_hat, above - 1, -1);
  const double t_lower = ProfileBound(profile, grid, t_hat, rss_hat, above, +1);
  estimate.upper_at_smallest_stage = std::isnan(t_upper);
  estimate.upper = estimate.upper_at_smallest_stage ? profile.smallest() : profile.smallest() - t_upper;
  if (std::isnan(t_lower) && at_least) {
    estimate.lower_at_zero_flow = true;
    estimate.lower = *at_least;
  } else {
    estimate.lower_unbounded = std::isnan(t_lower);
    estimate.lower = estimate.lower_unbounded ? -std::numeric_limits<double>::infinity() : profile.smallest() - t_lower;
  }
  // b^ as typed lies up to 1e-15 of itself from the minimum; a near-exact fit
  // has an interval narrower than that, which then must still hold b^.
  estimate.lower = std::min(estimate.lower, estimate.b);
  estimate.upper = std::max(estimate.upper, estimate.b);
  return estimate;
}

std::vector<double> OffsetScan(double range, double t_most, bool bounded) {
  std::vector<double> grid;
  grid.reserve(kGridPoints + 1);
  for (int k = 0; k < kGridPoints; ++k) {
    const double t = (range * kQuarterDecades[k % kPointsPerDecade]) * TenTo(kFirstDecade + k / kPointsPerDecade);
    if (!(t < t_most)) break;
    grid.push_back(t);
  }
  if (bounded) grid.push_back(t_most);
  return grid;
}

OffsetState ScanState(int best, int last, bool bounded) {
  // The least sum at the bound: the minimum lies between the last point
  // below it and the bound, at the bound itself when the sum falls all the
  // way there.
  const bool to_bound = best == last && bounded;
  if (to_bound && last == 0) return OffsetState::kAtZeroFlowStage;
  if (best == 0) return OffsetState::kAtSmallestStage;
  if (best == last && !to_bound) return OffsetState::kNoInteriorMinimum;
  return OffsetState::kEstimated;
}

bool AtZeroFlowBound(double t_hat, double t_most) { return t_most - t_hat <= kAtBound * t_most; }

namespace {

constexpr EnumWords<OffsetState> kOffsetStates[] = {
    {OffsetState::kEstimated, "estimated", ""},
    {OffsetState::kAtSmallestStage, "at_smallest_stage",
     "b is not determined by these data: the log-space fit improves all the way up to b = the smallest stage; "
     "give --b B"},
    {OffsetState::kNoInteriorMinimum, "no_interior_minimum",
     "b is not determined by these data: the log-space fit improves without end as b goes to minus infinity (ln Q "
     "is closer to a straight line in H than to any power of H - b); give --b B"},
    {OffsetState::kTooFewStages, "too_few_stages",
     "b is not determined by these data: with fewer than 3 different stages every b fits them alike; give --b B"},
    {OffsetState::kAtZeroFlowStage, "at_zero_flow_stage",
     "b is not determined by these data: the log-space fit improves all the way down to b = the highest stage "
     "with Q = 0, and the zero flow there rules out every b below it; give --b B"},
    {OffsetState::kZeroFlowAboveFlow, "zero_flow_above_flow",
     "b is not determined by these data: a gauging with no flow lies at or above the smallest stage with flow, "
     "and no b is both at or above the one and below the other; give --b B"},
};

}  // namespace

const char* OffsetStateName(OffsetState state) { return WordsOf(kOffsetStates, state).name; }

const char* OffsetStateText(OffsetState state) { return WordsOf(kOffsetStates, state).text; }

}  // namespace plot
