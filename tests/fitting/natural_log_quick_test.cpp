#include "fit/natural_log_quick.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fit/power.h"
#include "support/bits.h"
#include "support/random_inputs.h"
#include "textio/os/processor.h"

namespace {

using test_support::Bits;
using test_support::FromBits;

// The program's floating-point mode, as the run has it when it takes
// logarithms; the test program's own mode comes back afterwards.
class NaturalLogQuickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fegetenv(&saved_);
    textio::os::SetFloatingPointMode();
  }
  void TearDown() override { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

// Stages minus an offset and discharges as the files hold them, values next
// to 1 and to powers of two (where the reduction and the rounding
// boundaries have their edges), and positive doubles of every exponent.
double DrawInput(test_support::RandomBits& random) {
  switch (random.Below(4)) {
    case 0:
      return static_cast<double>(random.Below(5'000'000) + 1) / 1000.0 - 0.3;
    case 1:
      return static_cast<double>(random.Below(100'000'000) + 1) / 100'000.0;
    case 2: {
      const double near = FromBits(Bits(1.0) + (random.Below(1u << 20) << random.Below(33)));
      const int power = static_cast<int>(random.Below(80)) - 40;
      return random.Below(2) == 0 ? near * std::ldexp(1.0, power) : std::ldexp(1.0, power) / near;
    }
    default:
      return FromBits(random.Next() >> 1);
  }
}

bool QuickWayTaken() { return textio::os::kMayHaveFma && textio::os::HasFusedMultiplyAdd(); }

// The chosen logarithm against the by-rules one on every build; where the
// quick way is taken, it must also decide nearly every value (one that
// refused everything would pass the comparison).
TEST_F(NaturalLogQuickTest, GivesTheBitsOfTheByRulesLogarithm) {
  test_support::RandomBits random(7);
  const std::uint64_t inputs = test_support::QuickPathInputs(2'000'000);
  std::uint64_t refused = 0;
  for (std::uint64_t i = 0; i < inputs; ++i) {
    const double v = DrawInput(random);
    const std::uint64_t expected = Bits(fit::natural_log_by_rules(v));
    ASSERT_EQ(Bits(fit::natural_log(v)), expected) << std::hexfloat << v;
    if constexpr (textio::os::kMayHaveFma) {
      if (!QuickWayTaken()) continue;
      double quick = 0.0;
      if (!fit::natural_log_quick(v, &quick)) {
        ++refused;
        continue;
      }
      ASSERT_EQ(Bits(quick), expected) << std::hexfloat << v;
    }
  }
  if (!QuickWayTaken()) GTEST_SKIP() << "the quick way is not taken by this build on this processor";
  EXPECT_LT(static_cast<double>(refused), 0.02 * static_cast<double>(inputs));
  RecordProperty("refused", static_cast<int>(refused));
}

TEST_F(NaturalLogQuickTest, LeavesSpecialValuesToTheByRulesLogarithm) {
  if constexpr (!textio::os::kMayHaveFma) {
    GTEST_SKIP() << "the build has no quick logarithm";
  } else {
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double v : {0.0, -0.0, -1.0, 1.0, infinity, -infinity, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::denorm_min(), 0x1p-1060}) {
      double quick = 7.0;
      EXPECT_FALSE(fit::natural_log_quick(v, &quick)) << v;
      EXPECT_EQ(quick, 7.0);
    }
  }
}

}  // namespace
