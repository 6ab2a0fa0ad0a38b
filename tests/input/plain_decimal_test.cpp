#include "textio/plain_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "input/value_texts.h"
#include "support/bits.h"
#include "support/random_inputs.h"
#include "textio/numbers.h"
#include "textio/plain_decimal_block.h"

namespace textio {
namespace {

using test_support::Bits;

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
      {"0000123456789012345", true},     // 19 digits, the value below 2^53
      {"9007199254740991", true},        // 2^53 - 1
      {"9007199254740992", false},       // 2^53: the general code truncates
      {"12345678901234567890", false},   // 20 digits
      {"0.0000000000000000001", false},  // 20 digits, the zero before the point counted
      {"1.5000000000000000000", false},  // trailing zeros count towards the limit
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

// The block-wise gathering against the byte-by-byte one, over random texts
// cut anywhere and followed by random bytes it must not take for part of the
// record. Where it answers, it must agree in every part; data values it must
// answer.
TEST(PlainDecimalTest, BlocksGatherWhatTheBytesGather) {
  test_support::RandomBits random(12);
  const std::uint64_t inputs = test_support::FastPathInputs(1'000'000);
  for (std::uint64_t i = 0; i < inputs; ++i) {
    std::string text = test_support::RandomValueText(random);
    if (random.Below(2) == 0) text += " 7";
    char bytes[40];
    for (char& byte : bytes) byte = "0123456789. -+e"[random.Below(15)];
    const std::size_t available =
        std::min<std::size_t>(text.size(), random.Below(4) == 0 ? random.Below(20) : 40);
    std::memcpy(bytes, text.data(), available);
    PlainDecimal block;
    std::size_t length = 0;
    if (!GatherPlainDecimalBlock(bytes, available, &block, &length)) continue;
    PlainDecimal expected;
    bool fits = false;
    const char* stop = GatherPlainDecimal(bytes, bytes + available, &expected, &fits);
    ASSERT_TRUE(fits) << text;
    ASSERT_EQ(length, static_cast<std::size_t>(stop - bytes)) << text;
    ASSERT_EQ(block.mantissa, expected.mantissa) << text;
    ASSERT_EQ(block.scale, expected.scale) << text;
    ASSERT_EQ(block.negative, expected.negative) << text;
  }
  for (const std::string_view data :
       {"4.793196 135.77", "0.5", "-12.25,", "150.123", "3.30", "1234567.1234567"}) {
    char bytes[40] = {};
    std::memcpy(bytes, data.data(), data.size());
    PlainDecimal decimal;
    std::size_t length = 0;
    EXPECT_TRUE(GatherPlainDecimalBlock(bytes, data.size(), &decimal, &length)) << data;
  }
}

}  // namespace
}  // namespace textio
