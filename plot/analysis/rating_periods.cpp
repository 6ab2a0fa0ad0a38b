#include "plot/analysis/rating_periods.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/analysis/model_choice.h"

namespace plot {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The least residual sum of a straight line y on x over any span [i, j) of
// the gaugings in O(1), from running sums of x and y less their means (so
// that the differences of sums lose few digits). A span whose x barely
// varies has no slope to fit: infinity.
class SpanFits {
 public:
  SpanFits(std::span<const double> x, std::span<const double> y) : sums_(x.size() + 1) {
    double mean_x = 0.0;
    double mean_y = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      mean_x += x[i];
      mean_y += y[i];
    }
    const double n = static_cast<double>(x.size());
    mean_x = n > 0 ? mean_x / n : 0.0;
    mean_y = n > 0 ? mean_y / n : 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double u = x[i] - mean_x;
      const double v = y[i] - mean_y;
      const Sums& s = sums_[i];
      sums_[i + 1] = {s.x + u, s.y + v, s.xx + u * u, s.xy + u * v, s.yy + v * v};
    }
    const Sums& all = sums_.back();
    flat_ = n > 0 ? 1e-10 * (all.xx / n) : 0.0;
  }

  double Rss(std::size_t i, std::size_t j) const {
    const Sums& a = sums_[i];
    const Sums& b = sums_[j];
    const double n = static_cast<double>(j - i);
    const double sx = b.x - a.x;
    const double sy = b.y - a.y;
    const double sxx = (b.xx - a.xx) - sx * sx / n;
    if (!(sxx > flat_ * n)) return kInfinity;
    const double sxy = (b.xy - a.xy) - sx * sy / n;
    const double syy = (b.yy - a.yy) - sy * sy / n;
    return std::max(0.0, syy - sxy * sxy / sxx);
  }

 private:
  struct Sums {
    double x = 0.0, y = 0.0, xx = 0.0, xy = 0.0, yy = 0.0;
  };
  std::vector<Sums> sums_;
  double flat_ = 0.0;
};

double TotalRss(const SpanFits& fits, const std::vector<std::size_t>& starts, std::size_t n) {
  double rss = 0.0;
  for (std::size_t k = 0; k < starts.size(); ++k) rss += fits.Rss(starts[k], k + 1 < starts.size() ? starts[k + 1] : n);
  return rss;
}

double TotalRss(const OwnOffsetRss& own_offset, const std::vector<std::size_t>& starts, std::size_t n) {
  double rss = 0.0;
  for (std::size_t k = 0; k < starts.size(); ++k)
    rss += own_offset(starts[k], k + 1 < starts.size() ? starts[k + 1] : n);
  return rss;
}

// b estimated: one for the archive, or one a period (`offsets`).
double BicOf(double rss, std::size_t periods, std::size_t n, bool b_estimated, std::size_t offsets = 1) {
  const int parameters = static_cast<int>(2 * periods + (periods - 1) + 1 + (b_estimated ? offsets : 0));
  const double count = static_cast<double>(n);
  if (!std::isfinite(rss)) return kInfinity;
  // A fit through every point leaves nothing to compare: the least sum a
  // double can tell from 0 stands for it.
  return BayesInformationCriterion(LogQLikelihood(count, std::max(rss, 1e-300)), parameters, count);
}

// The best cuts into `periods` periods among `cuts` (ascending, each a
// gauging that may start a period), each period at least `minimum` long.
// Empty when none can be made.
std::vector<std::size_t> BestCuts(const SpanFits& fits, const std::vector<std::size_t>& cuts, std::size_t n,
                                  std::size_t periods, std::size_t minimum) {
  // Points 0 (the first gauging), the cuts, then n (past the last).
  std::vector<std::size_t> points = {0};
  points.insert(points.end(), cuts.begin(), cuts.end());
  points.push_back(n);
  const std::size_t m = points.size();
  std::vector<double> best(m, kInfinity);
  std::vector<std::vector<std::size_t>> from(periods, std::vector<std::size_t>(m, 0));
  for (std::size_t j = 1; j < m; ++j) {
    if (points[j] >= minimum) best[j] = fits.Rss(0, points[j]);
  }
  for (std::size_t k = 1; k < periods; ++k) {
    std::vector<double> next(m, kInfinity);
    for (std::size_t j = 1; j < m; ++j) {
      for (std::size_t i = 1; i < j && points[j] - points[i] >= minimum; ++i) {
        if (!std::isfinite(best[i])) continue;
        const double rss = best[i] + fits.Rss(points[i], points[j]);
        if (rss < next[j]) {
          next[j] = rss;
          from[k][j] = i;
        }
      }
    }
    best = std::move(next);
  }
  if (!std::isfinite(best[m - 1])) return {};
  std::vector<std::size_t> starts(periods, 0);
  std::size_t at = m - 1;
  for (std::size_t k = periods - 1; k > 0; --k) {
    at = from[k][at];
    starts[k] = points[at];
  }
  return starts;
}

// Each cut of `starts` in turn moved to the best of `cuts` between its
// neighbours, the others held.
void RefineCuts(const SpanFits& fits, const std::vector<std::size_t>& cuts, std::size_t n, std::size_t minimum,
                std::vector<std::size_t>& starts) {
  for (std::size_t k = 1; k < starts.size(); ++k) {
    const std::size_t low = starts[k - 1] + minimum;
    const std::size_t high = (k + 1 < starts.size() ? starts[k + 1] : n) - minimum;
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : n;
    double best = fits.Rss(starts[k - 1], starts[k]) + fits.Rss(starts[k], end);
    for (auto at = std::lower_bound(cuts.begin(), cuts.end(), low); at != cuts.end() && *at <= high; ++at) {
      const double rss = fits.Rss(starts[k - 1], *at) + fits.Rss(*at, end);
      if (rss < best) {
        best = rss;
        starts[k] = *at;
      }
    }
  }
}

// Each cut of `starts` in turn moved, among the kOwnWindow candidate cuts
// either side of it, to where the two periods it parts are best at their
// own b^: the programme found it at the one b, off where b itself shifted.
void RefineAtOwnOffsets(const OwnOffsetRss& own_offset, const std::vector<std::size_t>& cuts, std::size_t n,
                        std::size_t minimum, std::vector<std::size_t>& starts) {
  constexpr std::ptrdiff_t kOwnWindow = 8;
  for (std::size_t k = 1; k < starts.size(); ++k) {
    const std::size_t low = starts[k - 1] + minimum;
    const std::size_t high = (k + 1 < starts.size() ? starts[k + 1] : n) - minimum;
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : n;
    const auto here = std::lower_bound(cuts.begin(), cuts.end(), starts[k]);
    const auto first = here - std::min(kOwnWindow, here - cuts.begin());
    const auto last = here + std::min(kOwnWindow + 1, cuts.end() - here);
    double best = own_offset(starts[k - 1], starts[k]) + own_offset(starts[k], end);
    std::size_t best_at = starts[k];
    for (auto at = first; at != last; ++at) {
      if (*at < low || *at > high || *at == starts[k]) continue;
      const double rss = own_offset(starts[k - 1], *at) + own_offset(*at, end);
      if (rss < best) {
        best = rss;
        best_at = *at;
      }
    }
    starts[k] = best_at;
  }
}

}  // namespace

std::size_t MinPeriodGaugings(int rating_parameters) {
  return std::max<std::size_t>(8, 3 * static_cast<std::size_t>(rating_parameters));
}

RatingPeriods FindRatingPeriods(std::span<const double> x, std::span<const double> y,
                                std::span<const std::int64_t> days, bool b_estimated, const OwnOffsetRss& own_offset) {
  const std::size_t n = x.size();
  RatingPeriods found;
  found.minimum = MinPeriodGaugings(b_estimated ? 3 : 2);
  found.starts = {0};
  const SpanFits fits(x, y);
  const bool own = b_estimated && own_offset;
  // The criterion of a split, as each period of it is then fitted.
  const auto bic_of = [&](const std::vector<std::size_t>& starts) {
    if (own) return BicOf(TotalRss(own_offset, starts, n), starts.size(), n, true, starts.size());
    return BicOf(TotalRss(fits, starts, n), starts.size(), n, b_estimated);
  };
  found.bic.push_back(bic_of(found.starts));
  std::vector<std::size_t> cuts;
  for (std::size_t i = found.minimum; i + found.minimum <= n; ++i) {
    if (days[i] != days[i - 1]) cuts.push_back(i);
  }
  found.step = std::max<std::size_t>(1, (cuts.size() + kMostCandidates - 1) / kMostCandidates);
  std::vector<std::size_t> coarse;
  for (std::size_t i = 0; i < cuts.size(); i += found.step) coarse.push_back(cuts[i]);
  std::vector<std::vector<std::size_t>> splits = {found.starts};
  for (std::size_t periods = 2; periods <= static_cast<std::size_t>(kMostPeriods); ++periods) {
    std::vector<std::size_t> starts = BestCuts(fits, coarse, n, periods, found.minimum);
    if (!starts.empty() && found.step > 1) RefineCuts(fits, cuts, n, found.minimum, starts);
    found.bic.push_back(starts.empty() ? std::numeric_limits<double>::quiet_NaN() : bic_of(starts));
    splits.push_back(std::move(starts));
  }
  std::size_t least = 0;
  for (std::size_t k = 1; k < found.bic.size(); ++k) {
    if (found.bic[k] < found.bic[least]) least = k;
  }
  std::size_t chosen = 0;
  while (!(found.bic[chosen] <= found.bic[least] + kPeriodBicMargin)) ++chosen;
  found.chosen = static_cast<int>(chosen + 1);
  found.starts = splits[chosen];
  if (own && found.starts.size() > 1) {
    RefineAtOwnOffsets(own_offset, cuts, n, found.minimum, found.starts);
    found.bic[chosen] = bic_of(found.starts);
  }
  for (std::size_t k = 1; k < found.starts.size(); ++k) {
    std::vector<std::size_t> without = found.starts;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
    found.support.push_back(bic_of(without) - found.bic[chosen]);
  }
  return found;
}

}  // namespace plot
