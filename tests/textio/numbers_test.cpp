#include "textio/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>

#include "support/bits.h"
#include "textio/power_of_ten.h"

namespace textio {
namespace {

struct IntegerCase {
  std::string_view text;
  std::int32_t expected;
};

TEST(TextToIntegerTest, SignedDigitsWrapModulo2To32) {
  const IntegerCase cases[] = {
      {"1", 1},
      {"+1", 1},
      {"-2", -2},
      {"007", 7},
      {"+", 0},
      {"-", 0},
      {"4294967297", 1},
      {"2147483648", -2147483647 - 1},
      {"-2147483648", -2147483647 - 1},
      {"99999999999", 1215752191},
      {"-4294967295", 1},
  };
  for (const IntegerCase& c : cases) {
    std::int32_t value = 12345;
    EXPECT_TRUE(TextToInteger(c.text, &value)) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

TEST(TextToIntegerTest, AnythingButSignAndDigitsFailsAndLeavesTarget) {
  for (std::string_view text : {"1.0", "1e0", "abc", "'1'", "0x1", "1-", "--1", "1 ", "+-1"}) {
    std::int32_t value = 12345;
    EXPECT_FALSE(TextToInteger(text, &value)) << text;
    EXPECT_EQ(value, 12345) << text;
  }
}

struct RealCase {
  std::string_view text;
  std::uint64_t bits;
};

using test_support::Bits;

TEST(TextToRealTest, ValuesAndBitPatterns) {
  const RealCase cases[] = {
      // Ordinary values: M below 2^53 and |E| <= 22 give the nearest double.
      {"1.5", Bits(1.5)},
      {"-2", Bits(-2.0)},
      {".5", Bits(0.5)},
      {"5.", Bits(5.0)},
      {"123.456", Bits(123.456)},
      {"1e3", Bits(1000.0)},
      {"1E3", Bits(1000.0)},
      {"1d3", Bits(1000.0)},
      {"1D+3", Bits(1000.0)},
      {"1q3", Bits(1000.0)},
      {"1Q-3", Bits(0.001)},
      {"1000", Bits(1000.0)},
      {"1.5+3", Bits(1500.0)},
      {"1.5-3", Bits(0.0015)},
      {"2.5E-3", Bits(0.0025)},
      // Whatever follows the form is ignored; absent parts count as zero.
      {"1.2.3", Bits(1.2)},
      {"1e", Bits(1.0)},
      {"1+", Bits(1.0)},
      {"1e+", Bits(1.0)},
      {"E5", Bits(0.0)},
      {".", Bits(0.0)},
      {"-", 0x8000000000000000},
      {"-0.0", 0x8000000000000000},
      {"1.5e3e4", Bits(1500.0)},
      // Beyond 53 bits M is truncated, not rounded.
      {"9007199254740995", 0x4340000000000001},
      {"18446744073709551615", 0x43EFFFFFFFFFFFFF},
      // The twentieth digit does not fit into M and scales it instead.
      {"18446744080000000000", Bits(1.844674408e19)},
      // Zeros ending the fraction are held back and never fill M.
      {"123456789012345678.9000", 0x437B69B4BA630F35},
      // Square and multiply: one ulp above the nearest double to 10^33.
      {"1e33", 0x46C8A6E32246C99D},
      {"1e400", Bits(INFINITY)},
      {"-1e400", Bits(-INFINITY)},
      {"1e-400", 0x0000000000000000},
      // Below 10^-307 the scaling is split, so subnormal results survive.
      {"1e-320", 0x00000000000007E8},
      // The exponent wraps in 32 bits.
      {"1e4294967297", Bits(10.0)},
      {"1e2147483648", 0x0000000000000000},
      {"1e-2147483648", 0x0000000000000000},
      // I or N after the sign decide alone.
      {"inf", Bits(INFINITY)},
      {"Infinity", Bits(INFINITY)},
      {"+i?", Bits(INFINITY)},
      {"-INF", Bits(-INFINITY)},
      {"nan", 0x7FFF0000FFFFFFFF},
      {"no", 0x7FFF0000FFFFFFFF},
      {"N/A", 0x7FFF0000FFFFFFFF},
      {"-nan", 0xFFFF0000FFFFFFFF},
  };
  for (const RealCase& c : cases) {
    double value = 7.0;
    EXPECT_TRUE(TextToReal(c.text, &value)) << c.text;
    EXPECT_EQ(Bits(value), c.bits) << c.text << " gave " << value;
  }
}

// Zero times the infinite power of ten: the scaling is applied to a zero
// mantissa too.
TEST(TextToRealTest, ZeroWithOverflowingExponentIsNaN) {
  double value = 7.0;
  EXPECT_TRUE(TextToReal("0e400", &value));
  EXPECT_TRUE(std::isnan(value));
}

TEST(TextToRealTest, IllegalCharacterFailsAndLeavesTarget) {
  for (std::string_view text : {"1.5x", "0x10", "12.5;3.75", "1,5", "'1'", "1 ", "+a", "1.5i"}) {
    double value = 7.0;
    EXPECT_FALSE(TextToReal(text, &value)) << text;
    EXPECT_EQ(Bits(value), Bits(7.0)) << text;
  }
}

// The table is filled by the compiler's arithmetic; the loop at run time
// by the processor's. Past the table the two are the same code.
TEST(PowerOfTenTest, TableHoldsTheRunTimeSquareAndMultiplyResults) {
  for (std::uint32_t k = 0; k < 1100; ++k) {
    volatile std::uint32_t at_run_time = k;
    const std::uint64_t by_rules = Bits(PowerOfTenByRules(at_run_time));
    ASSERT_EQ(Bits(PowerOfTenQuick(k)), by_rules) << k;
    ASSERT_EQ(Bits(PowerOfTen(k)), by_rules) << k;
  }
}

}  // namespace
}  // namespace textio
