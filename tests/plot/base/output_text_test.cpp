#include "plot/base/output_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace plot {
namespace {

TEST(OutputTextTest, Numbers) {
  EXPECT_EQ(ShortestText(0.1), "0.1");
  EXPECT_EQ(ShortestText(29.31894186118669), "29.31894186118669");
  EXPECT_EQ(ShortestText(1 - 0x1p-51), "0.9999999999999996");
  EXPECT_EQ(ShortestText(std::nan("")), "NaN");
  EXPECT_EQ(ShortestText(-std::numeric_limits<double>::infinity()), "-Inf");
  EXPECT_EQ(RoundedText(12.3456, 4), "12.35");
  EXPECT_EQ(RoundedText(-0.5, 3), "\u22120.5");
  EXPECT_EQ(RoundedText(-0.0, 3), "0");
  EXPECT_EQ(FixedText(-0.001, 2), "0.00");
  EXPECT_EQ(FixedText(2.5, 1), "2.5");
}

TEST(OutputTextTest, StringsForEachFormat) {
  // One case a line: the literals are split where a hexadecimal escape
  // would otherwise run on into the letters after it.
  // clang-format off
  const struct {
    const char* bytes;
    const char* utf8;
    const char* json;
    const char* csv;
    const char* xml;
  } cases[] = {
      {"Warta", "Warta", "\"Warta\"", "Warta", "Warta"},
      {"a,\"b\"", "a,\"b\"", "\"a,\\\"b\\\"\"", "\"a,\"\"b\"\"\"", "a,&quot;b&quot;"},
      {"H<Q & b>0", "H<Q & b>0", "\"H<Q & b>0\"", "H<Q & b>0", "H&lt;Q &amp; b&gt;0"},
      {"\xC5\x81" "eba", "\xC5\x81" "eba", "\"\xC5\x81" "eba\"", "\xC5\x81" "eba", "\xC5\x81" "eba"},
      // An 8-bit code page byte becomes the Latin-1 character of its code.
      {"\xA3" "eba", "\xC2\xA3" "eba", "\"\xC2\xA3" "eba\"", "\xC2\xA3" "eba", "\xC2\xA3" "eba"},
      {"\xE2\x82", "\xC3\xA2\\x82", "\"\xC3\xA2\\u0082\"", "\xC3\xA2\\x82", "\xC3\xA2\\x82"},
      // Control bytes shown as \xHH wherever people read them; JSON has its own escape.
      {"a\x01" "b\\", "a\\x01b\\", "\"a\\u0001b\\\\\"", "a\\x01b\\", "a\\x01b\\"},
      {"T\x1B[2J\x7F", "T\\x1b[2J\\x7f", "\"T\\u001b[2J\x7F\"", "T\\x1b[2J\\x7f", "T\\x1b[2J\\x7f"},
      {"a\rb\tc", "a\\x0db\tc", "\"a\\u000db\\u0009c\"", "a\\x0db\tc", "a\\x0db\tc"},
      // C1 controls too (CSI, U+009B), written in UTF-8 or as a byte of a code page.
      {"T\xC2\x9B" "2J\xC2\x85", "T\\x9b2J\\x85", "\"T\\u009b2J\\u0085\"", "T\\x9b2J\\x85", "T\\x9b2J\\x85"},
      {"T\x9B" "31m", "T\\x9b31m", "\"T\\u009b31m\"", "T\\x9b31m", "T\\x9b31m"},
      {"\xC2\xA0\xC2\x9F\xC2\xA9", "\xC2\xA0\\x9f\xC2\xA9", "\"\xC2\xA0\\u009f\xC2\xA9\"", "\xC2\xA0\\x9f\xC2\xA9",
       "\xC2\xA0\\x9f\xC2\xA9"},
      // Non-characters are valid UTF-8 but not XML; a surrogate is not UTF-8.
      {"T \xEF\xBF\xBE" "\xEF\xBF\xBF", "T \xEF\xBF\xBE" "\xEF\xBF\xBF", "\"T \xEF\xBF\xBE" "\xEF\xBF\xBF\"",
       "T \xEF\xBF\xBE" "\xEF\xBF\xBF", "T \xEF\xBF\xBD" "\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\\x80", "\"\xC3\xAD\xC2\xA0\\u0080\"", "\xC3\xAD\xC2\xA0\\x80",
       "\xC3\xAD\xC2\xA0\\x80"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(AsUtf8(c.bytes), c.utf8) << c.bytes;
    EXPECT_EQ(JsonString(c.bytes), c.json) << c.bytes;
    EXPECT_EQ(CsvField(c.bytes), c.csv) << c.bytes;
    EXPECT_EQ(XmlText(c.bytes), c.xml) << c.bytes;
  }
  EXPECT_EQ(AsUtf8(std::string_view("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(JsonString(std::string_view("a\0b", 3)), "\"a\\u0000b\"");
}

// A spreadsheet runs a cell that starts with = + - @ (or a tab or CR) as a
// formula: such a text cell is quoted and starts with an apostrophe.
TEST(OutputTextTest, CsvTextThatStartsLikeAFormula) {
  const struct {
    const char* text;
    const char* csv;
  } cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+48 Warta", "\"'+48 Warta\""},
      {"-1.5", "\"'-1.5\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\tx", "\"'\tx\""},
      {"=a,b", "\"'=a,b\""},
      {"a=b-c", "a=b-c"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.csv) << c.text;
}

}  // namespace
}  // namespace plot
