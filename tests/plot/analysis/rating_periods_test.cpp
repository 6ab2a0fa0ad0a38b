#include "plot/analysis/rating_periods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "plot/analysis/offset_estimate.h"
#include "support/random_inputs.h"

namespace plot {
namespace {

// An archive of gaugings about Q = a (H - 0.2)^m with normal errors of ln Q,
// in time order, a gauging every `days_apart` days (pairs on one day with
// 0); a and m change to their second values from gauging `shift` on.
struct Archive {
  std::vector<double> x, y;
  std::vector<std::int64_t> days;
};

struct Rating {
  double a, m;
};

Archive ArchiveOf(std::size_t n, const std::vector<std::size_t>& shifts, const std::vector<Rating>& ratings,
                  double sigma, std::uint64_t seed, int days_apart = 30) {
  test_support::RandomBits random(seed);
  Archive archive;
  std::size_t period = 0;
  for (std::size_t i = 0; i < n; ++i) {
    while (period < shifts.size() && i >= shifts[period]) ++period;
    const double h = 0.5 + 2.5 * random.Uniform();
    // Box and Muller's normal deviate.
    const double e = std::sqrt(-2.0 * std::log(1.0 - random.Uniform())) * std::cos(6.283185307179586 * random.Uniform());
    const Rating& r = ratings[period];
    archive.x.push_back(std::log(h - 0.2));
    archive.y.push_back(std::log(r.a) + r.m * archive.x.back() + sigma * e);
    archive.days.push_back(days_apart > 0 ? static_cast<std::int64_t>(i) * days_apart : static_cast<std::int64_t>(i / 2));
  }
  return archive;
}

TEST(RatingPeriodsTest, FindsTheShiftsOfAKnownArchiveToAGauging) {
  struct Case {
    const char* what;
    std::size_t n;
    std::vector<std::size_t> shifts;
    std::vector<Rating> ratings;
    int days_apart;
  };
  const Case cases[] = {
      {"a up by a fifth", 120, {70}, {{3.0, 1.6}, {3.6, 1.6}}, 30},
      {"m steeper", 120, {50}, {{3.0, 1.6}, {3.0, 1.8}}, 30},
      {"two shifts", 150, {40, 95}, {{3.0, 1.6}, {3.5, 1.6}, {3.5, 1.4}}, 30},
      {"a shift near the start", 80, {12}, {{3.0, 1.6}, {2.5, 1.6}}, 30},
      {"gaugings in pairs on one day", 120, {71}, {{3.0, 1.6}, {3.6, 1.6}}, 0},
      {"many gaugings, the cuts thinned", 10000, {6543}, {{3.0, 1.6}, {3.1, 1.6}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Archive archive = ArchiveOf(c.n, c.shifts, c.ratings, 0.02, 7);
    const RatingPeriods found = FindRatingPeriods(archive.x, archive.y, archive.days, false);
    ASSERT_EQ(found.chosen, static_cast<int>(c.shifts.size()) + 1);
    ASSERT_EQ(found.starts.size(), c.shifts.size() + 1);
    ASSERT_EQ(found.support.size(), c.shifts.size());
    for (std::size_t k = 0; k < c.shifts.size(); ++k) {
      // A cut falls between days: with pairs the true one lies within a day.
      const std::size_t start = found.starts[k + 1];
      EXPECT_LE(start > c.shifts[k] ? start - c.shifts[k] : c.shifts[k] - start, 1u) << k;
      EXPECT_NE(archive.days[start], archive.days[start - 1]);
      EXPECT_GT(found.support[k], kPeriodBicMargin) << k;
    }
    EXPECT_EQ(found.step > 1, c.n == 10000);
  }
}

// A bed that moved: b up from 0.2 to 0.45 at gauging 60, a and m kept. At
// the archive's one b^ the shift reads as shifts of a and m; each period
// weighed at its own b^ gives the two there are, cut where b moved.
TEST(RatingPeriodsTest, AShiftOfBIsOneShiftAtEachPeriodsOwnOffset) {
  test_support::RandomBits random(11);
  std::vector<double> h, q;
  std::vector<std::int64_t> days;
  for (std::size_t i = 0; i < 120; ++i) {
    const double stage = 0.6 + 2.5 * random.Uniform();
    const double e =
        std::sqrt(-2.0 * std::log(1.0 - random.Uniform())) * std::cos(6.283185307179586 * random.Uniform());
    h.push_back(stage);
    q.push_back(3.0 * std::pow(stage - (i < 60 ? 0.2 : 0.45), 1.6) * std::exp(0.02 * e));
    days.push_back(static_cast<std::int64_t>(i) * 30);
  }
  const OffsetEstimate whole = EstimateOffset(h, q);
  ASSERT_EQ(whole.state, OffsetState::kEstimated);
  std::vector<double> x, y;
  for (std::size_t i = 0; i < h.size(); ++i) {
    x.push_back(std::log(h[i] - whole.b));
    y.push_back(std::log(q[i]));
  }
  const OwnOffsetRss own = [&](std::size_t from, std::size_t to) {
    const OffsetEstimate e =
        EstimateOffset(std::span(h).subspan(from, to - from), std::span(q).subspan(from, to - from));
    return e.state == OffsetState::kEstimated ? e.log_rss : INFINITY;
  };
  const RatingPeriods found = FindRatingPeriods(x, y, days, true, own);
  ASSERT_EQ(found.chosen, 2);
  EXPECT_LE(found.starts[1] > 60 ? found.starts[1] - 60 : 60 - found.starts[1], 1u);
  ASSERT_EQ(found.support.size(), 1u);
  EXPECT_GT(found.support[0], kPeriodBicMargin);
}

TEST(RatingPeriodsTest, AStationaryArchiveKeepsOnePeriod) {
  int one = 0;
  constexpr int kTrials = 40;
  for (int trial = 0; trial < kTrials; ++trial) {
    const std::size_t n = trial % 2 ? 60 : 200;
    const Archive archive = ArchiveOf(n, {}, {{3.0, 1.6}}, 0.05, 1000 + static_cast<std::uint64_t>(trial));
    const RatingPeriods found = FindRatingPeriods(archive.x, archive.y, archive.days, trial % 4 == 0);
    if (found.chosen == 1) ++one;
    EXPECT_EQ(found.starts.size(), static_cast<std::size_t>(found.chosen));
  }
  EXPECT_GE(one, 38) << one;
}

TEST(RatingPeriodsTest, TooFewGaugingsForTwoPeriodsGiveOne) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{2}, std::size_t{15}}) {
    const Archive archive = ArchiveOf(n, {8}, {{3.0, 1.6}, {9.0, 1.6}}, 0.01, 3);
    const RatingPeriods found = FindRatingPeriods(archive.x, archive.y, archive.days, false);
    EXPECT_EQ(found.chosen, 1) << n;
    EXPECT_EQ(found.starts, std::vector<std::size_t>{0});
  }
  EXPECT_EQ(MinPeriodGaugings(2), 8u);
  EXPECT_EQ(MinPeriodGaugings(3), 9u);
}

}  // namespace
}  // namespace plot
