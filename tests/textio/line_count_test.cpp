// The LF count of the count pass: the SSE2 form against the byte-by-byte
// one, on every offset and length around its blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/random_inputs.h"
#include "textio/line_count.h"

namespace {

TEST(LineCountTest, ExamplesAndTheLastLineFeed) {
  struct Case {
    std::string bytes;
    std::size_t line_feeds;
    std::size_t after_last;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"1 2", 0, 0},
      {"\n", 1, 1},
      {"1 2\n3 4\n5", 2, 8},
      {"1 2\r\n3 4\r\n", 2, 10},
      {std::string(4000, '\n'), 4000, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    const char* from = c.bytes.data();
    const char* end = from + c.bytes.size();
    EXPECT_EQ(textio::CountLineFeeds(from, end), c.line_feeds);
    EXPECT_EQ(textio::CountLineFeedsByRules(from, end), c.line_feeds);
    EXPECT_EQ(textio::AfterLastLineFeed(from, end) - from, static_cast<std::ptrdiff_t>(c.after_last));
  }
}

TEST(LineCountTest, Sse2FormCountsAsTheRules) {
  if constexpr (!textio::os::kHasSse2) {
    GTEST_SKIP() << "no SSE2 form in this build";
  } else {
    test_support::RandomBits random(18);
    // Mostly LFs in some stretches: lanes that come near their 255 limit.
    std::string bytes(70'000, ' ');
    for (char& c : bytes) c = random.Below(3) == 0 ? '\n' : static_cast<char>(random.Below(256));
    for (std::size_t i = 20'000; i < 40'000; ++i) bytes[i] = '\n';
    // A trial scans some 35,000 bytes where the other quick-path tests take
    // one value: a long check's count buys a hundredth as many trials, so
    // that 10^8 is seconds of work here too, not days.
    const std::uint64_t trials = std::max<std::uint64_t>(3000, test_support::QuickPathInputs(300'000) / 100);
    for (std::uint64_t trial = 0; trial < trials; ++trial) {
      const std::size_t from = random.Below(64);
      const std::size_t length = trial < 100 ? static_cast<std::size_t>(trial) : random.Below(bytes.size() - 64);
      const char* p = bytes.data() + from;
      ASSERT_EQ(textio::CountLineFeedsSse2(p, p + length), textio::CountLineFeedsByRules(p, p + length))
          << "from " << from << ", length " << length;
    }
  }
}

}  // namespace
