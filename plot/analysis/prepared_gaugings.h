// The gaugings that the candidates of --segments auto are all fitted to,
// with what each of them would otherwise take of them on its own: ln Q,
// ln(H - b) with b given, and the gaugings in the order of their stages.
// Taken once for every candidate instead of once a candidate; each value is
// the one a candidate took itself, so every fit keeps its bits.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace plot {

// Over gaugings in the order of their stages, sums of X about its mean
// (`shift`), of X^2, y and X y, for the segmented search
// (segmented_search.h): over every gauging, before each gauging k and from
// each k on. The search takes a hinge on the side of its breakpoint with
// the fewer gaugings, so only the sums before the gaugings up to the middle
// and from those at or above it on are kept.
struct RunningSums {
  std::vector<double> x, xx, y, xy;
};
struct StageOrderSums {
  double shift = 0.0;
  std::size_t middle = 0;  // n / 2
  double x = 0.0, xx = 0.0, y = 0.0, xy = 0.0;
  RunningSums before;  // before gauging k at k, k <= middle
  RunningSums from;    // from gauging k on at k - middle, k >= middle (0 beyond the last)
};

// The sums of `x` and `y`, each in the order of the stages, into `sums`
// (its storage kept from one X to the next), on up to `threads` threads.
void TakeStageOrderSums(std::span<const double> x, std::span<const double> y, StageOrderSums& sums,
                        unsigned threads = 1);

struct PreparedGaugings {
  std::span<const double> h;
  std::span<const double> q;
  std::optional<double> b;  // given; none: estimated
  // In the file's order: ln Q, and ln(H - b) with b given (else empty).
  std::vector<double> log_q;
  std::vector<double> log_h;
  // In the order of the stages, ties in the file's order: H, H less the
  // smallest stage with b estimated (else empty), and ln Q about its mean
  // with the sum of its squares.
  std::vector<double> sorted_h;
  std::vector<double> above_smallest;
  std::vector<double> centred_log_q;
  double log_q_squares = 0.0;
  std::vector<double> stages;  // the different stages, ascending
  // With b given, the segmented search's sums of X = ln(H - b), which are
  // the same for every number of segments.
  StageOrderSums sums_at_b;
};

// Every Q above 0 and a given b below every stage (the logarithms are
// taken whatever they are). On up to `threads` threads, the same values on
// any number.
PreparedGaugings PrepareGaugings(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                                 unsigned threads = 1);

// The positions of `values` in ascending order, equal values in the order
// they come: the permutation std::stable_sort gives, by a radix sort on up
// to `threads` threads when there are many (0 and -0 are equal, as < has
// them; no NaN).
//   {2, 1, 2, 0} -> {3, 1, 0, 2}
std::vector<std::size_t> AscendingOrder(std::span<const double> values, unsigned threads = 1);

}  // namespace plot
