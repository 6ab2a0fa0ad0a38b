#include "fit/quadratic_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <sstream>
#include <vector>

#include "fit/agreement_measures.h"
#include "support/bits.h"

namespace {

using test_support::Bits;
using test_support::FromBits;

struct Coefficients {
  double a0, a1, a2;
};

using CoefficientBits = std::array<std::uint64_t, 3>;

CoefficientBits BitsOf(const Coefficients& c) { return {Bits(c.a0), Bits(c.a1), Bits(c.a2)}; }

// Whether a0, a1 and a2 have exactly the bit patterns `expected`; a failure
// names every coefficient that differs, with both patterns in hexadecimal.
::testing::AssertionResult HasBits(const Coefficients& actual, const CoefficientBits& expected) {
  const CoefficientBits bits = BitsOf(actual);
  const double values[] = {actual.a0, actual.a1, actual.a2};
  std::ostringstream differences;
  differences << std::hex << std::uppercase << std::setfill('0');
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == expected[i]) continue;
    differences << "\n  a" << i << " is 0x" << std::setw(16) << bits[i] << " (" << std::defaultfloat
                << std::setprecision(17) << values[i] << std::hex << "), expected 0x" << std::setw(16) << expected[i];
  }
  if (differences.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "coefficients differ:" << differences.str();
}

Coefficients Fit(const std::vector<double>& h, const std::vector<double>& q) {
  Coefficients c{};
  fit::fit_quadratic(static_cast<std::int32_t>(h.size()), h.data(), q.data(), c.a0, c.a1, c.a2);
  return c;
}

double ResidualSumOfSquares(const std::vector<double>& h, const std::vector<double>& q, const Coefficients& c) {
  return fit::residual_sum_of_squares_quadratic(static_cast<std::int32_t>(h.size()), h.data(), q.data(), c.a0, c.a1,
                                                c.a2);
}

TEST(QuadraticFitTest, SolvesSmallSystemsExactly) {
  const struct {
    std::vector<double> h, q;
    Coefficients expected;
  } cases[] = {
      {{1, 2, 3, 4, 5}, {6, 17, 34, 57, 86}, {1, 2, 3}},  // Q = 1 + 2H + 3H^2, D = 700
      {{-2, -1, 0, 1, 2}, {9, 2, 1, 6, 17}, {1, 2, 3}},
      {{0.5, 1.5, 2.5, 3.5}, {3.625, 3.625, 4.625, 6.625}, {4, -1, 0.5}},  // Q = 4 - H + 0.5H^2
      {{1, 2, 3}, {1, 4, 9}, {0, 0, 1}},                                   // D = 4
      {{1, 2, 3, 4}, {1, -1, 1, -1}, {1, -0.4, 0}},
      {{1, 2, 3, 4, 5}, {7, 7, 7, 7, 7}, {7, 0, 0}},
  };
  for (const auto& c : cases) {
    const Coefficients a = Fit(c.h, c.q);
    EXPECT_TRUE(HasBits(a, BitsOf(c.expected))) << c.h.size() << " points from H = " << c.h[0];
  }
}

TEST(QuadraticFitTest, SingularSystemsGiveNan) {
  const struct {
    std::vector<double> h, q;
  } cases[] = {
      {{1, 1, 2, 2}, {1, 2, 3, 4}},  // two distinct stages: D and the numerators are 0
      {{2, 3}, {1, 2}},
      {{1, 2, 3}, {1, NAN, 9}},
  };
  for (const auto& c : cases) {
    const Coefficients a = Fit(c.h, c.q);
    EXPECT_TRUE(std::isnan(a.a0) && std::isnan(a.a1) && std::isnan(a.a2)) << c.h.size() << " points";
  }
}

// Stages a few metres apart hundreds of metres above the datum. The
// least-squares solutions are the exact rational solutions of the binary64
// data, with the residual sums of squares they leave; the expected bits are
// those of the centred solve moved back to the datum.
struct DatumCase {
  const char* name;
  std::vector<double> h, q;
  Coefficients least_squares;
  double least_rss;
  CoefficientBits bits;
};

const DatumCase kDatumCases[] = {
    {"zero determinant",  // the raw arithmetic gives D = 0 and infinite coefficients
     {493.5, 493.55, 493.6, 493.65, 493.7, 493.75, 493.8, 493.85, 493.9, 493.95, 494.0, 494.05, 494.1, 494.15, 494.2,
      494.25, 494.3, 494.35, 494.4},
     {7.47, 9.77, 12.61, 14.94, 18.04, 20.9, 23.81, 27.32, 30.42, 34.18, 37.62, 41.43, 45.57, 49.9, 53.69, 58.11, 62.86,
      67.69, 72.25},
     {7005296.127775302, -28436.259206840554, 28.8574377119268},
     0.38802568185016084,
     {0x415AB91C082D78A0, 0xC0DBC51096D849F2, 0x403CDB8109B31558}},
    {"finite but wrong",  // the raw arithmetic leaves 750000 times the least RSS
     {493.5, 493.6, 493.7, 493.8, 493.9, 494.0, 494.1, 494.2, 494.3, 494.4},
     {7.55, 12.56, 18.27, 24.06, 30.7, 37.93, 45.43, 53.93, 62.86, 72.38},
     {6917247.318091695, -28079.57704545773, 28.496212121215347},
     0.11542106060739384,
     {0x415A631FD45B9D31, 0xC0DB6BE4EE50123C, 0x403C7F07C1F07F96}},
    {"third stage last",
     {493.5, 493.5, 493.5, 493.9, 493.9, 493.5, 494.4},
     {7.6, 7.5, 7.4, 30.8, 30.6, 7.5, 72.3},
     {6796094.699999275, -27589.199999997065, 27.999999999997033},
     0.039999999999999716,
     {0x4159ECCFACCCC9D9, 0xC0DAF14CCCCCC9BE, 0x403BFFFFFFFFFCD5}},
    {"seven metres of stage",
     {493.33, 493.46, 493.51, 493.72, 493.81, 494.32, 495.34, 495.35, 495.65, 500.29},
     {2.05, 2.58, 2.7, 3.27, 3.74, 5.71, 10.41, 10.33, 12.34, 55.84},
     {175476.0837308918, -714.0375219044081, 0.7263794873351772},
     0.11283586126186862,
     {0x41056BA0AB7B1A00, 0xC086504CD848C277, 0x3FE73E8031D2DFD7}},
};

TEST(QuadraticFitTest, FarFromTheDatumGivesTheLeastSquaresSolution) {
  for (const DatumCase& c : kDatumCases) {
    const Coefficients a = Fit(c.h, c.q);
    EXPECT_TRUE(HasBits(a, c.bits)) << c.name;
    EXPECT_NEAR(a.a0, c.least_squares.a0, std::abs(c.least_squares.a0) * 1e-12) << c.name;
    EXPECT_NEAR(a.a1, c.least_squares.a1, std::abs(c.least_squares.a1) * 1e-12) << c.name;
    EXPECT_NEAR(a.a2, c.least_squares.a2, std::abs(c.least_squares.a2) * 1e-12) << c.name;
    EXPECT_LE(ResidualSumOfSquares(c.h, c.q, a), c.least_rss * (1.0 + 1e-6)) << c.name;
  }
}

TEST(QuadraticFitTest, RawArithmeticFarFromTheDatumIsWhatTheMendReplaces) {
  // The coefficients of the raw normal equations for "finite but wrong".
  const DatumCase& c = kDatumCases[1];
  const Coefficients raw{FromBits(0xC096F44808000000), FromBits(0x40178BFE64000000), FromBits(0xBF790E9B14000000)};
  EXPECT_GT(ResidualSumOfSquares(c.h, c.q, raw), 1e5 * c.least_rss);
}

TEST(QuadraticFitTest, SoundRawArithmeticStands) {
  // The centred solve leaves a slightly smaller residual sum here, by less
  // than the margins allow for: the raw coefficients are kept bit for bit.
  const struct {
    std::vector<double> h, q;
    CoefficientBits bits;
  } cases[] = {
      // 1.7e-9 relatively above the centred sum: needs both margins.
      {{30.05, 30.17, 30.24, 30.58, 30.62, 32.07, 32.36, 32.42},
       {1.83, 1.68, 1.8, 3.09, 2.88, 8.62, 10.39, 10.54},
       {0x40850399714F0A32, 0xC047440E2F78F3CC, 0x3FE9C7511F384858}},
      // On 0.25 + 0.5H + 0.75H^2 to six decimals: residues of 1e-24 against 4e-30.
      {{1.35, 1.49, 2.3, 2.42, 3.37},
       {2.291875, 2.660075, 5.3675, 5.8523, 10.452675},
       {0x3FD0000000000D86, 0x3FDFFFFFFFFFF6FC, 0x3FE8000000000482}},
  };
  for (const auto& c : cases) {
    const Coefficients a = Fit(c.h, c.q);
    EXPECT_TRUE(HasBits(a, c.bits)) << "from H = " << c.h[0];
  }
}

TEST(QuadraticFitTest, FewerThanThreeDistinctStagesKeepTheRawResidues) {
  // Solved about the mean stage these would fit better, but a two-stage
  // system has no solution to mend.
  const struct {
    std::vector<double> h, q;
    CoefficientBits bits;
  } cases[] = {
      {{12.04, 12.04, 12.263, 12.04},
       {30.76, 69.72, 31.51, 69.48},
       {0x40335C8000000000, 0x3FEBAA0000000000, 0x3FC3A18000000000}},
      {{100.75, 100.5, 100.75, 100.75, 100.75},
       {3.78, 64.43, 41.47, 16.68, 70.8},
       {0x3F10000000000000, 0xBEB0000000000000, 0x3E30000000000000}},
  };
  for (const auto& c : cases) {
    const Coefficients a = Fit(c.h, c.q);
    EXPECT_TRUE(HasBits(a, c.bits)) << "from H = " << c.h[0];
  }
}

}  // namespace
