// Random value texts for the checks of the quick conversion: mostly shaped
// like data values, with zeros drawn often (leading, inner and trailing
// zeros are where the mantissa rules differ from a plain reading), and some
// shaped like nothing in particular. Every character is one a real value
// may hold, so every text converts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/bits.h"
#include "support/random_inputs.h"
#include "textio/numbers.h"

namespace test_support {

inline std::string RandomValueText(RandomBits& random) {
  std::string text;
  if (random.Below(8) == 0) {
    const std::string_view any = "0123456789000.+-eEdDqQ";
    for (std::uint64_t n = random.Below(24); n > 0; --n) text += any[random.Below(any.size())];
    return text;
  }
  const std::uint64_t sign = random.Below(4);
  if (sign == 1) text += '-';
  if (sign == 2) text += '+';
  auto digit = [&] { return random.Below(3) == 0 ? '0' : static_cast<char>('0' + random.Below(10)); };
  for (std::uint64_t n = random.Below(12); n > 0; --n) text += digit();
  if (random.Below(5) != 0) {
    text += '.';
    for (std::uint64_t n = random.Below(14); n > 0; --n) text += digit();
  }
  return text;
}

// Data records of two random values between random separators, some with
// a remark after them, and the two texts of each.
struct PairRecords {
  std::vector<std::string> records;
  std::vector<std::pair<std::string, std::string>> texts;
};

inline PairRecords RandomPairRecords(RandomBits& random, int count) {
  const std::string_view separators[] = {" ", "    ", ",", " , ", "\t", "\t "};
  PairRecords pairs;
  for (int i = 0; i < count; ++i) {
    std::string x, y;
    do x = RandomValueText(random);
    while (x.empty());
    do y = RandomValueText(random);
    while (y.empty());
    std::string record(random.Below(3), ' ');
    record += x;
    record += separators[random.Below(std::size(separators))];
    record += y;
    if (random.Below(2) == 0) record += " 7.5 uwagi";
    pairs.records.push_back(record);
    pairs.texts.emplace_back(x, y);
  }
  return pairs;
}

// Reads every pair with `read_pair` (one READ of two real items each) and
// expects the bits the by-rules conversion gives each text.
inline void ExpectPairsReadByTheRules(const PairRecords& pairs,
                                      const std::function<std::pair<double, double>()>& read_pair) {
  for (const auto& [x, y] : pairs.texts) {
    const auto [read_x, read_y] = read_pair();
    double expected_x = 0.0;
    double expected_y = 0.0;
    ASSERT_TRUE(textio::TextToRealByRules(x, &expected_x));
    ASSERT_TRUE(textio::TextToRealByRules(y, &expected_y));
    ASSERT_EQ(Bits(read_x), Bits(expected_x)) << x;
    ASSERT_EQ(Bits(read_y), Bits(expected_y)) << y;
  }
}

}  // namespace test_support
