#include "fit/natural_log_quick.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "fit/natural_log_lanes.h"
#include "fit/power.h"
#include "fit/power_fit.h"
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
bool LanesTaken() { return textio::os::kMayHaveAvx2 && textio::os::HasAvx2AndFma(); }

// The chosen logarithm against the by-rules one on every build; where the
// quick way is taken, it must also decide nearly every value (one that
// refused everything would pass the comparison), and its four-lane form
// must decide, four values at a time, exactly the values it decides.
TEST_F(NaturalLogQuickTest, GivesTheBitsOfTheByRulesLogarithm) {
  test_support::RandomBits random(7);
  const std::uint64_t inputs = test_support::QuickPathInputs(2'000'000) / 4 * 4;
  std::uint64_t refused = 0;
  for (std::uint64_t i = 0; i < inputs; i += 4) {
    double v[4];
    for (double& value : v) value = DrawInput(random);
    int lanes_decided = 0;
    double lanes[4] = {};
    if constexpr (textio::os::kMayHaveAvx2) {
      if (LanesTaken()) lanes_decided = fit::natural_log_lanes(v, lanes);
    }
    for (int j = 0; j < 4; ++j) {
      const std::uint64_t expected = Bits(fit::natural_log_by_rules(v[j]));
      ASSERT_EQ(Bits(fit::natural_log(v[j])), expected) << std::hexfloat << v[j];
      if constexpr (textio::os::kMayHaveFma) {
        if (!QuickWayTaken()) continue;
        double quick = 0.0;
        const bool decided = fit::natural_log_quick(v[j], &quick);
        if (decided) {
          ASSERT_EQ(Bits(quick), expected) << std::hexfloat << v[j];
        } else {
          ++refused;
        }
        if (!LanesTaken()) continue;
        ASSERT_EQ((lanes_decided >> j & 1) != 0, decided) << "lane " << j << ' ' << std::hexfloat << v[j];
        if (decided) {
          ASSERT_EQ(Bits(lanes[j]), expected) << "lane " << j << ' ' << std::hexfloat << v[j];
        }
      }
    }
  }
  if (!QuickWayTaken()) GTEST_SKIP() << "the quick way is not taken by this build on this processor";
  EXPECT_LT(static_cast<double>(refused), 0.02 * static_cast<double>(inputs));
  RecordProperty("refused", static_cast<int>(refused));
}

// Arrays of every length up to three blocks of four and one long one, with
// the values no lane decides (refused ones, H = b, H < b, H - b = 1, Q <= 0,
// NaN, infinity, subnormals) among the rest, so that the tail after the last
// whole block and the one-by-one fallback inside a block are both run.
TEST_F(NaturalLogQuickTest, LogTransformGivesTheByRulesBitsForEveryLength) {
  constexpr double kB = 0.5;
  const double infinity = std::numeric_limits<double>::infinity();
  std::vector<double> undecided = {
      kB, kB - 1.0, kB + 1.0, 0.0, -0.0, -2.0, infinity, std::numeric_limits<double>::quiet_NaN(), 0x1p-1060};
  test_support::RandomBits random(11);
  if constexpr (textio::os::kMayHaveFma) {
    // A few values the quick way refuses, as the data holds them.
    for (int found = 0; QuickWayTaken() && found < 3;) {
      const double v = DrawInput(random);
      double quick = 0.0;
      if (!fit::natural_log_quick(v, &quick)) {
        undecided.push_back(v);
        ++found;
      }
    }
  }
  std::vector<std::int32_t> lengths;
  for (std::int32_t n = 0; n <= 12; ++n) lengths.push_back(n);
  lengths.push_back(403);
  for (const std::int32_t n : lengths) {
    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      const bool x_undecided = random.Below(3) == 0;
      const bool y_undecided = random.Below(3) == 0;
      x[i] = x_undecided ? undecided[random.Below(undecided.size())] : DrawInput(random) + kB;
      y[i] = y_undecided ? undecided[random.Below(undecided.size())] : DrawInput(random);
    }
    std::vector<double> ln_x = x;
    std::vector<double> ln_y = y;
    fit::log_transform(n, ln_x.data(), ln_y.data(), kB);
    for (std::size_t i = 0; i < x.size(); ++i) {
      ASSERT_EQ(Bits(ln_x[i]), Bits(fit::natural_log_by_rules(x[i] - kB))) << n << " x " << i << ' ' << x[i];
      ASSERT_EQ(Bits(ln_y[i]), Bits(fit::natural_log_by_rules(y[i]))) << n << " y " << i << ' ' << y[i];
    }
    if constexpr (textio::os::kMayHaveAvx2) {
      if (!LanesTaken()) continue;
      // The lanes alone: whole blocks done, the tail left as it was.
      std::vector<double> lanes_x = x;
      std::vector<double> lanes_y = y;
      const std::int32_t done = fit::log_transform_lanes(n, lanes_x.data(), lanes_y.data(), kB);
      ASSERT_EQ(done, n - n % 4);
      for (std::size_t i = 0; i < x.size(); ++i) {
        const bool in_block = static_cast<std::int32_t>(i) < done;
        EXPECT_EQ(Bits(lanes_x[i]), Bits(in_block ? ln_x[i] : x[i])) << n << " x " << i;
        EXPECT_EQ(Bits(lanes_y[i]), Bits(in_block ? ln_y[i] : y[i])) << n << " y " << i;
      }
    }
  }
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
      if constexpr (textio::os::kMayHaveAvx2) {
        if (!LanesTaken()) continue;
        // Between values the lanes decide, and left untouched.
        const double lanes_in[4] = {v, 2.0, v, 4.0};
        double lanes[4] = {7.0, 7.0, 7.0, 7.0};
        EXPECT_EQ(fit::natural_log_lanes(lanes_in, lanes), 0b1010) << v;
        EXPECT_EQ(Bits(lanes[0]), Bits(7.0));
        EXPECT_EQ(Bits(lanes[1]), Bits(fit::natural_log_by_rules(2.0)));
        EXPECT_EQ(Bits(lanes[2]), Bits(7.0));
        EXPECT_EQ(Bits(lanes[3]), Bits(fit::natural_log_by_rules(4.0)));
      }
    }
  }
}

}  // namespace
