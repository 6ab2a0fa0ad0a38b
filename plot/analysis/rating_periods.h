// Where a station's rating shifts: the gaugings in time order cut into
// periods, each with a power law of its own, by one criterion.
//
// Every period has its own a and m (b the same for all); the errors of
// ln Q are independent and normal with one variance over the archive, so
// that a shift is found where the rating moves and not where the scatter
// grows. For each count K of periods (1 to kMostPeriods) the cuts that give
// the least residual sum in log space are found exactly by a dynamic
// programme over the candidate cuts, and the count is chosen by BIC on the
// likelihood of ln Q as model_choice.h writes it,
//   BIC = p ln n - 2 l,  p = 2 K + (K - 1) + 1 (+ 1 with b estimated,
//   + K where each period is weighed at its own b^),
// each cut counted as one parameter: the simplest K whose BIC is within
// kPeriodBicMargin of the least. The margin is wider than the segments'
// (model_choice.h): a cut placed where it fits best is a search over every
// gauging, which BIC's count of one parameter undervalues, and a period
// found where there is none would split an archive that holds one rating.
//
// A cut falls between two gaugings of different days, so that a period
// starts at midnight of its first gauging's day; every period holds at
// least kMinPeriodGaugings(parameters) gaugings. Above kMostCandidates
// cuts the programme runs over every step-th of them, then each cut found
// is moved to the best gauging between its neighbours, one cut at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace plot {

inline constexpr int kMostPeriods = 5;
inline constexpr double kPeriodBicMargin = 6.0;
inline constexpr std::size_t kMostCandidates = 400;

// The fewest gaugings a period takes with `rating_parameters` of its own
// (a and m: 2; with b too: 3): three a parameter, and never fewer than 8,
// so that each period's intervals rest on some degrees of freedom.
//   2 -> 8;  3 -> 9
std::size_t MinPeriodGaugings(int rating_parameters);

struct RatingPeriods {
  std::vector<std::size_t> starts;  // each period's first gauging (in time order); starts[0] = 0
  std::vector<double> bic;          // the best split into 1, 2, ... periods; NaN where none can be made
  int chosen = 1;                   // the count of periods chosen
  // For each cut of the chosen split: BIC of that split without it less
  // BIC of the split, so above 0 where the data ask for the cut.
  std::vector<double> support;
  std::size_t step = 1;  // the programme's candidates every step-th cut
  std::size_t minimum = 0;
};

// The least log-space residual sum of the gaugings [from, to) (in time
// order) at a b of their own; infinity where they determine none.
using OwnOffsetRss = std::function<double(std::size_t from, std::size_t to)>;

// The periods of the gaugings `x` = ln(H - b), `y` = ln Q, `days` their
// days (minutes / 1440, rounded down), all in time order; `b_estimated`
// counts b among the parameters. With `own_offset` (b estimated), the cuts
// are still found at the one b, but the counts are compared, and each cut's
// support weighed, with each period at its own b^ and a b counted a period,
// as each period is then fitted: a shift of b (a bed that moved) would else
// be taken for shifts of a and m, in more periods than there are. Fewer
// than two periods' worth of gaugings give one period. Cannot fail.
RatingPeriods FindRatingPeriods(std::span<const double> x, std::span<const double> y,
                                std::span<const std::int64_t> days, bool b_estimated,
                                const OwnOffsetRss& own_offset = nullptr);

}  // namespace plot
