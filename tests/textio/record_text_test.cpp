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
  for (const auto& c : cases) EXPECT_EQ(TabWidthFromSetting(c.setting), c.width) << '"' << c.setting << '"';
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

// Records of a buffer: handed out in place when the rules change nothing,
// made (with slack of their own) when they do, and none without a LF.
TEST(RecordTextTest, CutterCutsAtLineEnds) {
  const struct {
    std::string bytes;
    int tab_width;
    std::vector<std::string> records;
    std::vector<bool> in_place;
    std::string rest;  // after the last LF
  } cases[] = {
      {"1 2\n3\r 4\nrest", 8, {"1 2", "3 4"}, {true, false}, "rest"},
      {"a\tb\n\n", 4, {"a   b", ""}, {false, true}, ""},
      {"a\tb\n", 0, {"a\tb"}, {true}, ""},
      {"\r\r\n\r", 8, {""}, {false}, "\r"},
      {"no line end", 8, {}, {}, "no line end"},
      {"x\ry", 8, {}, {}, "x\ry"},
      {"", 8, {}, {}, ""},
  };
  for (const auto& c : cases) {
    const std::string buffer = c.bytes + std::string(kReadAhead, '\n');
    const char* from = buffer.data();
    const char* const end = buffer.data() + c.bytes.size();
    RecordCutter cutter(c.tab_width);
    std::vector<std::string> records;
    std::vector<bool> in_place;
    ReadAheadText record;
    while (cutter.Cut(&from, end, &record)) {
      records.emplace_back(record.view());
      in_place.push_back(record.data() >= buffer.data() && record.data() <= end);
    }
    EXPECT_EQ(records, c.records) << c.bytes;
    EXPECT_EQ(in_place, c.in_place) << c.bytes;
    EXPECT_EQ(std::string(from, end), c.rest) << c.bytes;
  }
}

}  // namespace
}  // namespace textio
