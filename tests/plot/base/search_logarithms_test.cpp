#include "plot/base/search_logarithms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/base/portable_math.h"
#include "support/bits.h"
#include "support/random_inputs.h"
#include "textio/os/processor.h"

namespace plot {
namespace {

TEST(SearchLogarithmsTest, EverySideGivesTheBitsOfSearchLog1p) {
  // Lengths that leave every remainder of four lanes, over the range of
  // the scaled stages a search meets.
  test_support::RandomBits random(11);
  for (const std::size_t n : {0u, 1u, 3u, 4u, 7u, 1001u}) {
    std::vector<double> above(n);
    for (double& a : above) a = std::pow(10.0, -12.0 + 20.0 * random.Uniform());
    if (n > 0) above[0] = 0.0;
    const double scale = 0.37;
    std::vector<double> expected(n), got(n);
    for (std::size_t i = 0; i < n; ++i) expected[i] = SearchLog1p(above[i] * scale);
    SearchLogarithmsPortable(above.data(), n, scale, got.data());
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(test_support::Bits(got[i]), test_support::Bits(expected[i])) << i;
    if constexpr (textio::os::kMayHaveAvx2) {
      if (textio::os::HasAvx2AndFma()) {
        SearchLogarithmsAvx2(above.data(), n, scale, got.data());
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(test_support::Bits(got[i]), test_support::Bits(expected[i])) << i;
      }
    }
    SearchLogarithms(above.data(), n, scale, got.data());
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(test_support::Bits(got[i]), test_support::Bits(expected[i])) << i;
  }
}

}  // namespace
}  // namespace plot
