/*
 * Holds the preparation of gaugings to two promises: AscendingOrder returns exactly the
 * permutation of a stable sort, and PrepareGaugings gives equal results on one thread and on four.
 * StableOrder is the plain reference for the first; the second compares the two results field by
 * field, without tolerance.
 */
#include "plot/analysis/prepared_gaugings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <vector>

#include "support/random_inputs.h"
#include "textio/os/processor.h"

namespace plot {
namespace {

// Sorts indices, not values, and compares by value alone, so equal values keep their indices
// ascending: {2, 1, 2, 0} gives {3, 1, 0, 2}.
std::vector<std::size_t> StableOrder(const std::vector<double>& v) {
  std::vector<std::size_t> order(v.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t k) { return v[i] < v[k]; });
  return order;
}

TEST(PreparedGaugingsTest, TheOrderOfTheStagesIsTheStableSorts) {
  // The radix sort takes over from some thousands of values: ties must keep
  // the file's order, -0 and 0 tie, negatives come first, and a digit all
  // values share is passed over.
  test_support::RandomBits random(5);
  // The cases draw in turn from one generator, so changing the size of one changes the inputs of
  // those after it.
  const auto values = [&](std::size_t n, auto draw) {
    std::vector<double> v(n);
    for (double& each : v) each = draw();
    return v;
  };
  const struct {
    const char* what;
    std::vector<double> v;
  } cases[] = {
      {"few", {2.0, 1.0, 2.0, 0.0}},
      {"stages to the centimetre", values(20000, [&] { return 0.01 * static_cast<double>(random.Below(300)); })},
      {"every bit different", values(9000, [&] { return 0.5 + 4.5 * random.Uniform(); })},
      {"signs and zeros", values(9000,
                                 [&] {
                                   const double picks[] = {-0.0, 0.0, -1.5, 1.5, -1e-300, 1e300};
                                   return picks[random.Below(6)];
                                 })},
      {"one value", std::vector<double>(5000, 3.25)},
  };
  for (const auto& c : cases) EXPECT_EQ(AscendingOrder(c.v), StableOrder(c.v)) << c.what;
}

TEST(PreparedGaugingsTest, TheSameOnAnyNumberOfThreads) {
  // The program's mode, which every thread started takes too.
  textio::os::SetFloatingPointMode();
  test_support::RandomBits random(8);
  std::vector<double> h, q;
  for (int i = 0; i < 70000; ++i) {
    // 70000 gaugings share at most 4000 stages, so ties are plentiful, and the lowest stage, 0.5,
    // stays above b = 0.2.
    h.push_back(0.5 + 0.001 * static_cast<double>(random.Below(4000)));
    q.push_back(3.0 * (h.back() - 0.2) * (h.back() - 0.2) * (1.0 + 0.05 * random.Uniform()));
  }
  for (const std::optional<double> b : {std::optional<double>(0.2), std::optional<double>()}) {
    const PreparedGaugings one = PrepareGaugings(h, q, b, 1);
    const PreparedGaugings four = PrepareGaugings(h, q, b, 4);
    EXPECT_EQ(one.log_q, four.log_q);
    EXPECT_EQ(one.log_h, four.log_h);
    EXPECT_EQ(one.sorted_h, four.sorted_h);
    EXPECT_EQ(one.centred_log_q, four.centred_log_q);
    EXPECT_EQ(one.stages, four.stages);
    // Floating-point addition depends on its grouping, so exact equality holds only if the thread
    // count does not change how the sums are rounded.
    EXPECT_EQ(one.sums_at_b.from.xy, four.sums_at_b.from.xy);
    EXPECT_EQ(one.sums_at_b.before.xx, four.sums_at_b.before.xx);
    EXPECT_EQ(one.sums_at_b.x, four.sums_at_b.x);
  }
}

}  // namespace
}  // namespace plot
