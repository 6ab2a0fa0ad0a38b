#include "fit/power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "support/bits.h"
#include "support/random_inputs.h"

namespace {

using test_support::Bits;
using test_support::FromBits;
using test_support::kDefaultNanBits;
using test_support::kMinusInfinityBits;
using test_support::kPlusInfinityBits;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(PowerTest, FollowsTheFirstRuleThatApplies) {
  const struct {
    double v, p;
    std::uint64_t expected;
  } cases[] = {
      {-2.0, 3.0, Bits(-8.0)},  // a negative cube stays negative
      {-3.0, 2.0, Bits(9.0)},
      {0.0, 3.0, Bits(0.0)},
      {0.0, -2.0, kPlusInfinityBits},
      {5.0, 0.0, Bits(1.0)},
      {kNan, 0.0, Bits(1.0)},  // p = 0 before anything else
      {1.0, 7.5, Bits(1.0)},
      {-kInf, 2.0, kPlusInfinityBits},
      {-kInf, 3.0, kMinusInfinityBits},
      {2.0, -2.0, Bits(0.25)},
      {-2.0, -3.0, Bits(-0.125)},
      {2.0, 40.0, Bits(1099511627776.0)},
      // v * (v * v), one unit above the correctly rounded cube 0x40019374BC6A7EFA.
      {1.3, 3.0, 0x40019374BC6A7EFB},
      // (v * v) * (v * v); ((v * v) * v) * v and the true fourth power give ...9A.
      {493.7, 4.0, 0x422BAA1BE982979B},
      {2.25, 1.5, Bits(3.375)},  // exact powers come out exact
      {0.25, -1.5, Bits(8.0)},
      {2.0, 2147483648.0, kPlusInfinityBits},  // |p| >= 2^31 goes the real way
      {0.0, 0.5, Bits(0.0)},
      {0.0, -0.5, kPlusInfinityBits},
      {-8.0, 1.0 / 3.0, kDefaultNanBits},
      {kInf, 0.5, kDefaultNanBits},
      // 2^(p * log2 v) with 64-bit significands, rounded once: one unit away
      // from the library's power in both cases.
      {FromBits(0x40572C914C862694), FromBits(0x3FFAD6D83F97D691), 0x409F26B12B93AC30},
      {FromBits(0x4062B93D2AAC6B7E), FromBits(0x3FE7A40E636EA5E2), 0x40443CDE56D5E642},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bits(fit::power(c.v, c.p)), c.expected) << "power(" << c.v << ", " << c.p << ")";
  }
}

// The written-out squares, cubes and fourth powers against repeated
// squaring: random bit patterns cover every sign, exponent, subnormal,
// infinity and NaN payload.
TEST(PowerTest, WholeExponentsTwoToFourGiveTheBitsOfTheRules) {
  test_support::RandomBits random(4);
  const std::uint64_t inputs = test_support::QuickPathInputs(3'000'000);
  const double specials[] = {0.0, -0.0, 1.0, -1.0, kInf, -kInf, kNan, -kNan};
  for (std::uint64_t i = 0; i < inputs; ++i) {
    const double v = i < std::size(specials) ? specials[i] : FromBits(random.Next());
    for (const double p : {2.0, 3.0, 4.0}) {
      ASSERT_EQ(Bits(fit::power(v, p)), Bits(fit::power_by_rules(v, p)))
          << "power(" << std::hex << Bits(v) << ", " << p << ")";
    }
  }
}

TEST(NaturalLogTest, GivesTheStatedSpecialResults) {
  const struct {
    double v;
    std::uint64_t expected;
  } cases[] = {
      {-1.0, kDefaultNanBits},
      {-kInf, kDefaultNanBits},
      {-std::numeric_limits<double>::denorm_min(), kDefaultNanBits},
      {0.0, kMinusInfinityBits},
      {-0.0, kMinusInfinityBits},
      {kInf, kPlusInfinityBits},
      {1.0, Bits(0.0)},
      {2.0, 0x3FE62E42FEFA39EF},  // ln 2 rounded to 64 bits
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(fit::natural_log(c.v)), c.expected) << "ln " << c.v;
  EXPECT_TRUE(std::isnan(fit::natural_log(kNan)));
}

TEST(NaturalLogTest, IsAccurateToTheLastUnit) {
  for (const double v : {0.001, 0.7, 1.5, 10.0, 493.7, 1e300}) {
    EXPECT_NEAR(fit::natural_log(v), std::log(v), std::abs(std::log(v)) * 0x1p-52) << v;
  }
}

TEST(ExponentialTest, GivesTheStatedSpecialResults) {
  const struct {
    double v;
    std::uint64_t expected;
  } cases[] = {
      {kInf, kDefaultNanBits},   // not infinity
      {-kInf, kDefaultNanBits},  // not 0
      {0.0, Bits(1.0)},
      {710.0, kPlusInfinityBits},
      {-745.0, 0x0000000000000001},  // the smallest subnormal number
      {-750.0, Bits(0.0)},
      // 2^(t - r) * 2^r with 64-bit significands, rounded once: one unit away
      // from the library's exponential in each case.
      {FromBits(0xC06D963627AC8852), 0x2A96FBFEAD47B95D},
      {FromBits(0xC0728E31A9834F51), 0x2529AD5EFCA6C192},
      {FromBits(0xC0812B5AFF3CABC9), 0x0E6477D9AEAC8E2A},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(fit::exponential(c.v)), c.expected) << "exp " << c.v;
  EXPECT_TRUE(std::isnan(fit::exponential(kNan)));
  EXPECT_DOUBLE_EQ(fit::exponential(1.0), 2.718281828459045);
}

TEST(DefaultNanTest, HasTheSignBitSet) { EXPECT_EQ(Bits(fit::default_nan()), kDefaultNanBits); }

}  // namespace
