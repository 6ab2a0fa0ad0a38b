// The record scans: every form the build has (the by-rules one always, the
// SSE2 one where the build has SSE2, and the one the build chose) on the
// same bytes.
#include "textio/line_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/random_inputs.h"

namespace {

using textio::kReadAhead;

struct Scans {
  const char* name;
  const char* (*find)(const char*, const char*, bool);
  const char* (*skip)(const char*, const char*);
};

std::vector<Scans> EveryForm() {
  std::vector<Scans> forms = {
      {"chosen", textio::FindLineByte, textio::SkipBlanks},
      {"by rules", textio::FindLineByteByRules, textio::SkipBlanksByRules},
  };
  if constexpr (textio::os::kHasSse2) {
    forms.push_back({"sse2", textio::FindLineByteSse2, textio::SkipBlanksSse2});
  }
  return forms;
}

// The text in storage with the slack after it, filled with bytes a scan
// must not stop at.
std::vector<char> WithSlack(std::string_view text, char filler) {
  std::vector<char> storage(text.begin(), text.end());
  storage.resize(text.size() + kReadAhead, filler);
  return storage;
}

TEST(LineScanTest, StopsWhereTheRulesStop) {
  const struct {
    std::string_view text;
    bool tabs;
    std::size_t line_byte;  // FindLineByte's answer as an offset
    std::size_t blanks_end;
  } cases[] = {
      {"12.5 3.75\n", true, 9, 0},
      {"1\t2\n", true, 1, 0},
      {"1\t2\n", false, 3, 0},
      {"   135.77\r\n", true, 9, 3},
      {" \t \t", true, 1, 4},
      {" \t \t", false, 4, 4},
      {"", true, 0, 0},
      // Past one block: the hit in the second.
      {"0123456789abcdefghij\nx", true, 20, 0},
      {"                  7", true, 19, 18},
      // The last byte of a block and the first of the next.
      {"0123456789abcde\r", true, 15, 0},
      {"0123456789abcdef\n", true, 16, 0},
  };
  for (const Scans& form : EveryForm()) {
    for (const auto& c : cases) {
      for (const char filler : {'\n', ' '}) {
        const std::vector<char> bytes = WithSlack(c.text, filler);
        const char* end = bytes.data() + c.text.size();
        EXPECT_EQ(form.find(bytes.data(), end, c.tabs) - bytes.data(), c.line_byte) << form.name << ": " << c.text;
        EXPECT_EQ(form.skip(bytes.data(), end) - bytes.data(), c.blanks_end) << form.name << ": " << c.text;
      }
    }
  }
}

// Random stretches of the bytes that matter, cut anywhere, with line bytes
// and blanks in the slack: every form answers as the by-rules one.
TEST(LineScanTest, EveryFormAgreesWithTheRules) {
  test_support::RandomBits random(13);
  const std::string_view alphabet = "  \t\t..77\r\n";
  const std::uint64_t inputs = test_support::QuickPathInputs(200'000);
  const std::vector<Scans> forms = EveryForm();
  std::vector<char> bytes(64 + kReadAhead);
  for (std::uint64_t i = 0; i < inputs; ++i) {
    for (char& byte : bytes) byte = alphabet[random.Below(alphabet.size())];
    // Runs of blanks longer than a block now and then.
    if (random.Below(4) == 0) {
      const std::size_t run = random.Below(40);
      for (std::size_t k = 0; k < run; ++k) bytes[k] = random.Below(2) == 0 ? ' ' : '\t';
    }
    const std::size_t from = random.Below(8);
    const char* end = bytes.data() + from + random.Below(64 - from + 1);
    const char* start = bytes.data() + from;
    const bool tabs = random.Below(2) == 0;
    const char* line_byte = textio::FindLineByteByRules(start, end, tabs);
    const char* blanks_end = textio::SkipBlanksByRules(start, end);
    for (const Scans& form : forms) {
      ASSERT_EQ(form.find(start, end, tabs), line_byte) << form.name << " at " << i;
      ASSERT_EQ(form.skip(start, end), blanks_end) << form.name << " at " << i;
    }
  }
}

}  // namespace
