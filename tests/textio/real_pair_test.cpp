// The loader's READ of two reals: the SSE2 form, where it takes a record,
// against the free-form READ of the same records, bit for bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records_fixture.h"
#include "support/bits.h"
#include "support/failure_reports.h"
#include "support/observation_texts.h"
#include "support/random_inputs.h"
#include "textio/free_form.h"
#include "textio/read_ahead.h"
#include "textio/real_pair.h"
#include "textio/record_text.h"
#include "textio/units.h"

namespace records_test {
namespace {

using test_support::Bits;
using test_support::kDataUnit;

using RealPairTest = TempFolderTest;

// A value the READ accepts: mostly the plain decimals of observation files,
// and every neighbouring form that the quick side must leave alone.
std::string RandomValue(test_support::RandomBits& random) {
  static const char* const kOthers[] = {
      ".",     "5.", ".25",          "-1.5",        "+2",          "1e3",
      "2.5d1", "2*", "0000000012.5", "123456789.5", "1.123456789", "12345678.12345678",
      "0"};
  if (random.Below(4) == 0) return kOthers[random.Below(std::size(kOthers))];
  std::string value;
  const std::uint64_t whole = random.Below(9);
  const std::uint64_t fraction = random.Below(10);
  for (std::uint64_t i = 0; i < whole; ++i) value += static_cast<char>('0' + random.Below(10));
  if (fraction != 0) value += '.';
  for (std::uint64_t i = 1; i < fraction; ++i) value += static_cast<char>('0' + random.Below(10));
  if (value.empty() || value == ".") value = "7";
  return value;
}

std::string RandomBlanks(test_support::RandomBits& random, std::uint64_t least) {
  static const std::string_view kBlanks[] = {" ", " ", " ", "\t", ",", " , ", "\r"};
  std::string blanks;
  const std::uint64_t count = least + random.Below(4);
  for (std::uint64_t i = 0; i < count; ++i) blanks += kBlanks[random.Below(least > 0 ? 7 : 4)];
  return blanks;
}

// Records of one to three values with every separator, CR LF or LF, some
// longer than 32 bytes, and enough of them to cross many chunks.
std::string RandomRecords(std::uint64_t seed, int count) {
  test_support::RandomBits random(seed);
  std::string file(test_support::kHeader);
  for (int i = 0; i < count; ++i) {
    file += RandomBlanks(random, 0);
    file += RandomValue(random);
    file += RandomBlanks(random, 1);
    file += RandomValue(random);
    if (random.Below(8) == 0) file += RandomBlanks(random, 1) + RandomValue(random);
    if (random.Below(16) == 0) file += std::string(20, ' ') + "9";
    if (random.Below(4) == 0) file += RandomBlanks(random, 0);
    file += random.Below(3) == 0 ? "\r\n" : "\n";
  }
  return file;
}

struct Pairs {
  std::vector<std::uint64_t> bits;
  int quick = 0;
};

Pairs ReadAll(const std::string& name, int count, bool quick) {
  Pairs pairs;
  textio::OpenUnit(kDataUnit, name);
  for (int i = 0; i < 6; ++i) textio::SkipRecord(kDataUnit);
  for (int i = 0; i < count && !textio::AtEndOfFile(kDataUnit); ++i) {
    double first = -1.0;
    double second = -1.0;
    bool taken = false;
    if constexpr (textio::os::kHasSse2) taken = quick && textio::ReadRealPairSse2(kDataUnit, first, second);
    if (taken) {
      ++pairs.quick;
    } else {
      textio::ReadRealPairByRules(kDataUnit, first, second);
    }
    pairs.bits.push_back(Bits(first));
    pairs.bits.push_back(Bits(second));
  }
  textio::CloseUnit(kDataUnit);
  return pairs;
}

TEST_F(RealPairTest, QuickFormReadsAsTheRules) {
  if constexpr (!textio::os::kHasSse2) {
    GTEST_SKIP() << "no SSE2 form in this build";
  } else {
    const int count = static_cast<int>(test_support::QuickPathInputs(20'000));
    const std::string name = NameText(WriteFile("pairs.txt", RandomRecords(18, count)));
    const Pairs by_rules = ReadAll(name, count, false);
    const Pairs quick = ReadAll(name, count, true);
    ASSERT_EQ(quick.bits.size(), by_rules.bits.size());
    for (std::size_t i = 0; i < quick.bits.size(); ++i) {
      ASSERT_EQ(quick.bits[i], by_rules.bits[i]) << "value " << i;
    }
    // Both sides must have had their share.
    EXPECT_GT(quick.quick, count / 10);
    EXPECT_LT(quick.quick, static_cast<int>(quick.bits.size() / 2));
  }
}

// The span form on records cut as qhfit-plot cuts them, against the READ of
// one record each: every pair it takes has the rules' bits.
TEST_F(RealPairTest, SpanFormReadsAsTheRules) {
  if constexpr (!textio::os::kHasSse2) {
    GTEST_SKIP() << "no SSE2 form in this build";
  } else {
    const int count = static_cast<int>(test_support::QuickPathInputs(20'000));
    std::string storage = RandomRecords(19, count);
    const std::size_t size = storage.size();
    storage.append(textio::kReadAhead, '7');
    const char* from = storage.data();
    textio::RecordCutter cutter(0);
    textio::FreeFormRecordReader rules;
    textio::ReadAheadText record;
    int quick = 0;
    for (int line = 0; cutter.Cut(&from, storage.data() + size, &record); ++line) {
      if (line < 6) continue;
      double first = -1.0;
      double second = -1.0;
      if (!textio::ReadRealPairSse2(record, first, second)) continue;
      ++quick;
      SCOPED_TRACE(record.view());
      double h = -2.0;
      double q = -2.0;
      std::string_view text;
      rules.Begin(record);
      ASSERT_TRUE(rules.TryReadRealItem(h, &text));
      ASSERT_TRUE(rules.TryReadRealItem(q, &text));
      ASSERT_FALSE(rules.RanOutOfRecord());
      rules.End();
      ASSERT_EQ(Bits(first), Bits(h));
      ASSERT_EQ(Bits(second), Bits(q));
    }
    EXPECT_GT(quick, count / 10);
    EXPECT_LT(quick, count);
  }
}

TEST_F(RealPairTest, QuickFormTakesPlainPairsOnly) {
  if constexpr (!textio::os::kHasSse2) {
    GTEST_SKIP() << "no SSE2 form in this build";
  } else {
    // `quick` for the unit form, `span` for the span form on the record as
    // qhfit-plot cuts it (no line end, a CR inside dropped).
    struct Case {
      std::string_view record;
      bool quick;
      bool span;
    };
    const Case cases[] = {
        {"4.793196   135.77\n", true, true},
        {"  \t1.5\t2 \r\n", true, true},
        {"12345678.12345678 1\n", true, true},
        {"1 2\r3\n", false, true},                             // the CR is dropped: the second value is 23
        {"1\r2\n", false, false},                              // one value, 12: the READ goes on to the next record
        {"1,2\n", false, false},                               // a comma
        {"1 2*3\n", false, false},                             // a repeat count
        {"-1 2\n", false, false},                              // a sign
        {"1e3 2\n", false, false},                             // an exponent
        {"1 2 3\n", false, false},                             // three values
        {"1 . \n", false, false},                              // no digit
        {"1..5 2\n", false, false},                            // two points
        {"123456789 1\n", false, false},                       // nine digits before the point
        {"97458615.30108276 1\n", false, false},               // 16 digits past 2^53
        {"1                             2\n", true, true},     // 31 bytes and the LF
        {"1                             2\r\n", false, true},  // the CR makes 33
        {"1                              2\n", false, false},  // 32 bytes and more
        {"\n", false, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.record);
      std::string cut;
      for (const char byte : c.record) {
        if (byte != '\r' && byte != '\n') cut += byte;
      }
      const std::size_t length = cut.size();
      cut.append(textio::kReadAhead, '5');
      double span_first = 0.0;
      double span_second = 0.0;
      EXPECT_EQ(textio::ReadRealPairSse2(textio::ReadAheadText::Promised(std::string_view(cut).substr(0, length)),
                                         span_first, span_second),
                c.span);
      // The record follows a first one that the rules read, so that the unit
      // has had its READ.
      const std::string bytes = std::string(test_support::kHeader) + "0 0\n" + std::string(c.record) + "9 9\n9 9\n";
      textio::OpenUnit(kDataUnit, NameText(WriteFile("pair.txt", bytes)));
      for (int i = 0; i < 6; ++i) textio::SkipRecord(kDataUnit);
      double first = 0.0;
      double second = 0.0;
      textio::ReadRealPairByRules(kDataUnit, first, second);
      EXPECT_EQ(textio::ReadRealPairSse2(kDataUnit, first, second), c.quick);
      if (!c.quick) textio::ReadRealPairByRules(kDataUnit, first, second);
      // Either way nothing was consumed before the READ took the record.
      textio::ReadRealPair(kDataUnit, first, second);
      EXPECT_EQ(first, 9.0);
      textio::CloseUnit(kDataUnit);
    }
  }
}

}  // namespace
}  // namespace records_test
