#include "textio/plain_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/bits.h"
#include "support/random_inputs.h"
#include "textio/numbers.h"
#include "textio/plain_decimal_block.h"
#include "value_texts.h"

namespace textio {
namespace {

using test_support::Bits;

// Where the quick way must stop and leave the text to the by-rules one.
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
      {"9007199254740992", false},       // 2^53: the by-rules conversion truncates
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
// answer of the by-rules conversion.
TEST(PlainDecimalTest, TextToRealGivesTheBitsOfTheByRulesConversion) {
  test_support::RandomBits random(6);
  const std::uint64_t inputs = test_support::QuickPathInputs(1'000'000);
  for (std::uint64_t i = 0; i < inputs; ++i) {
    const std::string text = test_support::RandomValueText(random);
    double quick = 7.0;
    double reference = 7.0;
    const bool quick_ok = TextToReal(text, &quick);
    ASSERT_EQ(quick_ok, TextToRealByRules(text, &reference)) << text;
    ASSERT_EQ(Bits(quick), Bits(reference)) << text;
  }
}

using GatherBlock = bool (*)(const char*, std::size_t, PlainDecimal*, std::size_t*);

struct BlockForm {
  const char* name;
  GatherBlock gather;
};

// Every form the build has: the chosen one, the portable one always, the
// SSE2 one where the build has SSE2.
std::vector<BlockForm> EveryBlockForm() {
  std::vector<BlockForm> forms = {{"chosen", GatherPlainDecimalBlock}, {"portable", GatherPlainDecimalBlockPortable}};
  if constexpr (os::kHasSse2) forms.push_back({"sse2", GatherPlainDecimalBlockSse2});
  return forms;
}

// The block-wise gathering against the byte-by-byte one, over random texts
// cut anywhere and followed by random bytes it must not take for part of the
// record. Where a form answers, it must agree in every part, and every form
// must answer the same; data values every form must answer.
TEST(PlainDecimalTest, BlocksGatherWhatTheBytesGather) {
  test_support::RandomBits random(12);
  const std::uint64_t inputs = test_support::QuickPathInputs(1'000'000);
  const std::vector<BlockForm> forms = EveryBlockForm();
  for (std::uint64_t i = 0; i < inputs; ++i) {
    std::string text = test_support::RandomValueText(random);
    if (random.Below(2) == 0) text += " 7";
    // Bytes around the digits too ('/', ':'), which a sloppy range test
    // takes for digits.
    char bytes[40];
    for (char& byte : bytes) byte = "0123456789. -+e/:"[random.Below(17)];
    const std::size_t available = std::min<std::size_t>(text.size(), random.Below(4) == 0 ? random.Below(20) : 40);
    std::memcpy(bytes, text.data(), available);
    PlainDecimal expected;
    bool fits = false;
    const char* stop = GatherPlainDecimal(bytes, bytes + available, &expected, &fits);
    PlainDecimal unused;
    std::size_t unused_length = 0;
    const bool portable = GatherPlainDecimalBlockPortable(bytes, available, &unused, &unused_length);
    for (const BlockForm& form : forms) {
      PlainDecimal block;
      std::size_t length = 0;
      const bool answered = form.gather(bytes, available, &block, &length);
      ASSERT_EQ(answered, portable) << form.name << ": " << text;
      if (!answered) continue;
      ASSERT_TRUE(fits) << form.name << ": " << text;
      ASSERT_EQ(length, static_cast<std::size_t>(stop - bytes)) << form.name << ": " << text;
      ASSERT_EQ(block.mantissa, expected.mantissa) << form.name << ": " << text;
      ASSERT_EQ(block.scale, expected.scale) << form.name << ": " << text;
      ASSERT_EQ(block.negative, expected.negative) << form.name << ": " << text;
    }
  }
  for (const BlockForm& form : forms) {
    for (const std::string_view data :
         {"4.793196 135.77", "0.5", "-12.25,", "150.123", "3.30", "1234567.1234567", "+87654321.5"}) {
      char bytes[40] = {};
      std::memcpy(bytes, data.data(), data.size());
      PlainDecimal decimal;
      std::size_t length = 0;
      EXPECT_TRUE(form.gather(bytes, data.size(), &decimal, &length)) << form.name << ": " << data;
    }
  }
}

}  // namespace
}  // namespace textio
