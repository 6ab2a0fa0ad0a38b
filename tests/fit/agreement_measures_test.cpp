#include "fit/agreement_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/bits.h"
#include "support/random_inputs.h"

namespace {

using test_support::Bits;

// Parameters that are no fit of the data, so that every grouping shows in
// the last bits: the residual groupings of the log line and the quadratic
// differ from y - f(i) here, the quadratic's fitted value from
// ((x^2 a2) + x a1) + a0, and the special correlation from adding
// 2yf - f^2 in one step. The expected bits come from an independent
// evaluation of the written formulas in binary64.
TEST(AgreementMeasuresTest, EvaluateTheWrittenGroupings) {
  const double h[] = {1.3, 2.1, 2.9, 3.4, 4.8};
  const double q[] = {6.46, 1.67, 9.89, 5.38, 6.1};
  const struct {
    const char* name;
    double actual;
    std::uint64_t expected;
  } cases[] = {
      {"rss log line", fit::residual_sum_of_squares_log_line(5, h, q, 0.3, 1.1), 0x405092147AE147AE},
      {"linear log line", fit::linear_correlation_log_line(5, h, q, 0.3, 1.1), 0x3FC568C82737E2A9},
      {"special log line", fit::special_correlation_log_line(5, h, q, 0.3, 1.1), 0x3FEA6D9CD0494416},
      {"variation log line", fit::variation_coefficient_log_line(5, h, q, 0.3, 1.1), 0x404EDB015071DB89},
      {"rss quadratic", fit::residual_sum_of_squares_quadratic(5, h, q, 0.37, 1.13, 0.271), 0x4053538F5BB02A00},
      {"linear quadratic", fit::linear_correlation_quadratic(5, h, q, 0.37, 1.13, 0.271), 0x3FC40B251594BFDC},
      {"special quadratic", fit::special_correlation_quadratic(5, h, q, 0.37, 1.13, 0.271), 0x3FE9621A2F453EAF},
      {"variation quadratic", fit::variation_coefficient_quadratic(5, h, q, 0.37, 1.13, 0.271), 0x4050A94A18E4B2CD},
      {"rss power law", fit::residual_sum_of_squares_power_law(5, h, q, 0.55, 0.1, 2.0), 0x40591F4E358298D0},
      {"linear power law", fit::linear_correlation_power_law(5, h, q, 0.55, 0.1, 2.0), 0x3FC2E747B2A60947},
      {"special power law", fit::special_correlation_power_law(5, h, q, 0.55, 0.1, 2.0), 0x3FE70801DD68756C},
      {"variation power law", fit::variation_coefficient_power_law(5, h, q, 0.55, 0.1, 2.0), 0x4052FEFB0D3116DE},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.actual), c.expected) << c.name;
}

TEST(AgreementMeasuresTest, RateTheQuadraticFitsOfTheWorkedExamples) {
  const double h5[] = {1, 2, 3, 4, 5};
  const double exact[] = {6, 17, 34, 57, 86};  // 1 + 2H + 3H^2
  const double h4[] = {1, 2, 3, 4};
  const double alternating[] = {1, -1, 1, -1};
  const double constant[] = {7, 7, 7, 7, 7};
  const struct {
    const char* name;
    double actual;
    std::uint64_t expected;
  } cases[] = {
      {"exact: linear", fit::linear_correlation_quadratic(5, h5, exact, 1, 2, 3), 0x3FEFFFFFFFFFFFFC},  // 1 - 2^-51
      {"exact: special", fit::special_correlation_quadratic(5, h5, exact, 1, 2, 3), Bits(1.0)},
      {"exact: rss", fit::residual_sum_of_squares_quadratic(5, h5, exact, 1, 2, 3), Bits(0.0)},
      {"exact: variation", fit::variation_coefficient_quadratic(5, h5, exact, 1, 2, 3), Bits(0.0)},
      // One unit below sqrt(0.2) rounded, 0x3FDC9F25C5BFEDD9.
      {"alternating: linear", fit::linear_correlation_quadratic(4, h4, alternating, 1, -0.4, 0), 0x3FDC9F25C5BFEDD8},
      {"alternating: special", fit::special_correlation_quadratic(4, h4, alternating, 1, -0.4, 0), 0x3FDC9F25C5BFEDD8},
      {"constant: special", fit::special_correlation_quadratic(5, h5, constant, 7, 0, 0), Bits(1.0)},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.actual), c.expected) << c.name;
  EXPECT_TRUE(std::isnan(fit::linear_correlation_quadratic(5, h5, constant, 7, 0, 0)));  // sf = 0
}

TEST(AgreementMeasuresTest, DegenerateDataFlowThroughAsNanOrInfinity) {
  const double h[] = {1, 2, 3};
  const double zeros[] = {0, 0, 0};
  const double mean_zero[] = {1, -2, 1};
  EXPECT_TRUE(std::isnan(fit::special_correlation_quadratic(3, h, zeros, 1, 0, 0)));      // sum y^2 = 0
  EXPECT_TRUE(std::isnan(fit::special_correlation_quadratic(3, h, mean_zero, 9, 9, 9)));  // T < 0
  EXPECT_TRUE(std::isinf(fit::variation_coefficient_quadratic(3, h, mean_zero, 0, 0, 0)));
  EXPECT_TRUE(std::isnan(fit::linear_correlation_log_line(3, h, mean_zero, NAN, 1.0)));
}

// The four measures of a form taken together must give the bits of the four
// functions one by one, NaN and infinities included, on data where every
// grouping shows and on degenerate data.
TEST(AgreementMeasuresTest, AllFourTogetherGiveTheBitsOfEachFunction) {
  test_support::RandomBits random(18);
  std::vector<double> h(1000);
  std::vector<double> q(1000);
  for (std::size_t i = 0; i < h.size(); ++i) {
    h[i] = 0.5 + 4.5 * random.Uniform();
    q[i] = 12.5 * h[i] * h[i] * (0.9 + 0.2 * random.Uniform());
  }
  const double zeros[] = {0, 0, 0};
  const double mean_zero[] = {1, -2, 1};
  const double stages[] = {1, 2, 3};
  const struct {
    const char* name;
    std::int32_t n;
    const double* x;
    const double* y;
  } data[] = {
      {"random", 1000, h.data(), q.data()},
      {"all y zero", 3, stages, zeros},
      {"mean y zero", 3, stages, mean_zero},
      {"no pairs", 0, stages, zeros},
  };
  auto expect_bits = [](const fit::AgreementMeasures& together, double rss, double linear, double special,
                        double variation) {
    EXPECT_EQ(Bits(together.residual_sum_of_squares), Bits(rss));
    EXPECT_EQ(Bits(together.linear_correlation), Bits(linear));
    EXPECT_EQ(Bits(together.special_correlation), Bits(special));
    EXPECT_EQ(Bits(together.variation_coefficient), Bits(variation));
  };
  for (const auto& d : data) {
    SCOPED_TRACE(d.name);
    const std::int32_t n = d.n;
    const double* x = d.x;
    const double* y = d.y;
    expect_bits(fit::measure_log_line(n, x, y, 0.3, 1.1), fit::residual_sum_of_squares_log_line(n, x, y, 0.3, 1.1),
                fit::linear_correlation_log_line(n, x, y, 0.3, 1.1),
                fit::special_correlation_log_line(n, x, y, 0.3, 1.1),
                fit::variation_coefficient_log_line(n, x, y, 0.3, 1.1));
    expect_bits(fit::measure_quadratic(n, x, y, 0.37, 1.13, 0.271),
                fit::residual_sum_of_squares_quadratic(n, x, y, 0.37, 1.13, 0.271),
                fit::linear_correlation_quadratic(n, x, y, 0.37, 1.13, 0.271),
                fit::special_correlation_quadratic(n, x, y, 0.37, 1.13, 0.271),
                fit::variation_coefficient_quadratic(n, x, y, 0.37, 1.13, 0.271));
    expect_bits(fit::measure_power_law(n, x, y, 0.55, 0.1, 2.0),
                fit::residual_sum_of_squares_power_law(n, x, y, 0.55, 0.1, 2.0),
                fit::linear_correlation_power_law(n, x, y, 0.55, 0.1, 2.0),
                fit::special_correlation_power_law(n, x, y, 0.55, 0.1, 2.0),
                fit::variation_coefficient_power_law(n, x, y, 0.55, 0.1, 2.0));
  }
}

}  // namespace
