#include "textio/plain_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/value_texts.h"
#include "random_inputs.h"
#include "textio/numbers.h"

namespace textio {
namespace {

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Where the quick way must stop and leave the text to the general one.
TEST(PlainDecimalTest, TakesOnlyPlainDecimalsThatFitExactly) {
  const struct {
    std::string_view text;
    bool taken;
  } cases[] = {
      {"123.456", true},
      {"-0.050", true},
      {"+5.", true},
      {".5", true},
      {".", true},
      {"-", true},
      {"0000123456789012345", true},      // 19 digits, the value below 2^53
      {"9007199254740991", true},         // 2^53 - 1
      {"9007199254740992", false},        // 2^53: the general code truncates
      {"12345678901234567890", false},    // 20 digits
      {"0.0000000000000000001", false},   // 20 digits, the zero before the point counted
      {"1.5000000000000000000", false},   // trailing zeros count towards the limit
      {"1e3", false},
      {"1.5-3", false},
      {"1.2.3", false},
      {"inf", false},
      {"1.5x", false},
      {"+-1", false},
  };
  for (const auto& c : cases) {
    double value = 7.0;
    double reference = 7.0;
    const bool taken = PlainDecimalToReal(c.text, &value);
    EXPECT_EQ(taken, c.taken) << c.text;
    if (!taken) {
      EXPECT_EQ(Bits(value), Bits(7.0)) << c.text;
      continue;
    }
    ASSERT_TRUE(TextToRealByRules(c.text, &reference)) << c.text;
    EXPECT_EQ(Bits(value), Bits(reference)) << c.text;
  }
}

// Every text of the generator: TextToReal must give the bits and the
// answer of the general conversion.
TEST(PlainDecimalTest, TextToRealGivesTheBitsOfTheGeneralConversion) {
  test_support::RandomBits random(6);
  const std::uint64_t inputs = test_support::FastPathInputs(1'000'000);
  for (std::uint64_t i = 0; i < inputs; ++i) {
    const std::string text = test_support::RandomValueText(random);
    double quick = 7.0;
    double reference = 7.0;
    const bool quick_ok = TextToReal(text, &quick);
    ASSERT_EQ(quick_ok, TextToRealByRules(text, &reference)) << text;
    ASSERT_EQ(Bits(quick), Bits(reference)) << text;
  }
}

}  // namespace
}  // namespace textio
