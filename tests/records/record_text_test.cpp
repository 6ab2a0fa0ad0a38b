// The record text rules on their own: no units, no files, no environment.
#include "textio/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace textio {
namespace {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

TEST(RecordTextTest, TabWidthFromSetting) {
  const struct {
    std::string_view setting;
    int width;
  } cases[] = {
      {"4", 4},
      {"+4", 4},
      {"1", 1},
      {"12x", 12},                  // the digits before the first other character
      {"0000000000000000004", 4},   // 19 characters
      {"00000000000000000004", 8},  // 20 characters: the default
      {"", 8},
      {"-3", 8},            // a negative width: the default
      {"-99999999999", 8},  // saturated, still negative
      {"0", 0},             // TABs kept
      {"-0", 0},
      {"-", 0},
      {"+", 0},
      {"abc", 0},
      {" 4", 0},  // a blank is no digit
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},  // saturated below 2^31
      {"99999999999", 2147483647},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TabWidthFromSetting(c.setting), c.width) << '"' << c.setting << '"';
}

TEST(RecordTextTest, CrsDroppedAndTabsWidened) {
  const struct {
    std::vector<std::string_view> parts;  // of one line, in order
    int tab_width;
    std::string text;
  } cases[] = {
      {{"a\tbcde\tf"}, 8, "a" + Blanks(7) + "bcde" + Blanks(4) + "f"},
      {{"a\tbcde\tf"}, 4, "a" + Blanks(3) + "bcde" + Blanks(4) + "f"},
      {{"a\tbcde\tf"}, 1, "a bcde f"},
      {{"a\tbcde\tf"}, 0, "a\tbcde\tf"},
      {{"x\t"}, 12, "x" + Blanks(11)},
      {{"\t"}, 8, Blanks(8)},
      {{"abcdefgh\tx"}, 8, "abcdefgh" + Blanks(8) + "x"},  // at a tab stop: a whole width
      {{"1.5\r2.5"}, 8, "1.52.5"},
      {{"\r\r\r"}, 8, ""},
      {{"a\r\tb"}, 8, "a" + Blanks(7) + "b"},  // the dropped CR takes no column
      {{"a\r\tb"}, 0, "a\tb"},
      {{""}, 8, ""},
      // Columns count from the start of the record, across parts.
      {{"ab", "\tc"}, 4, "ab  c"},
      {{"abcd", "", "\t"}, 4, "abcd" + Blanks(4)},
      {{"a\r", "\rb"}, 8, "ab"},
  };
  for (const auto& c : cases) {
    std::string record;
    for (std::string_view part : c.parts) AppendLineText(record, part, c.tab_width);
    EXPECT_EQ(record, c.text) << testing::PrintToString(c.parts) << " width " << c.tab_width;
  }
}

}  // namespace
}  // namespace textio
