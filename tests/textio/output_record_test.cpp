/*
 * Checks the exact bytes that one output statement produces, both under a parsed layout and in
 * free form. Each table row goes through Statement, which feeds its items in order to a fresh
 * OutputRecord and returns what Finish gives, line end included. The rows therefore share no
 * state. Items that a layout has no fitting descriptor for must end the process, which the death
 * test checks.
 */
#include "textio/output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "support/bits.h"
#include "textio/layout.h"

namespace textio {
namespace {

using test_support::FromBits;
using Item = std::variant<std::string, std::int32_t, double>;

// `blanks` counts the blanks put in front, not the field width, and may take in a preceding 1x:
// for (1x,i10) and 7, one skipped column plus nine of padding make B(10, "7").
std::string B(int blanks, const std::string& text) { return std::string(static_cast<std::size_t>(blanks), ' ') + text; }

// The bytes of one statement; `layout_text` nullptr for free-form.
std::string Statement(const char* layout_text, const std::vector<Item>& items) {
  // Declared before the record and outside the `if`, because the record is given its address and
  // the layout has to outlive it.
  Layout layout;
  if (layout_text != nullptr) layout = ParseLayout(layout_text);
  OutputRecord record(layout_text != nullptr ? &layout : nullptr);
  for (const Item& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      record.WriteTextItem(*text);
    } else if (const auto* integer = std::get_if<std::int32_t>(&item)) {
      record.WriteIntegerItem(*integer);
    } else {
      // std::get throws on any other alternative, so a type added to Item needs its own branch
      // above.
      record.WriteRealItem(std::get<double>(item));
    }
  }
  return std::string(record.Finish());
}

// `layout` is nullptr for free form; `bytes` holds the line end too, except where a `\` that is
// reached keeps the line open.
struct RecordCase {
  const char* layout;
  std::vector<Item> items;
  std::string bytes;
};

// Field widths can be checked by counting: -1e13 under f25.10 needs 26 characters, so 25 stars
// appear, while 0.99996 under g12.4 rounds to 1.000 and keeps four blanks behind it.
TEST(OutputRecordTest, LayoutStatements) {
  const double negative_nan = FromBits(test_support::kDefaultNanBits);
  const RecordCase cases[] = {
      // Prompts: the line stays open after the text.
      {"(1x,a28,\\)", {std::string("podaj nazwe pliku z danymi: ")}, " podaj nazwe pliku z danymi: "},
      {"(1x,a12,\\)", {std::string("funkcja nr: ")}, " funkcja nr: "},
      {"(1x,a35,\\)", {std::string("press ENTER")}, B(25, "press ENTER")},
      {"900(1x,a3,f25.10)", {std::string("a0= "), 0.5}, " a0=" + B(13, "0.5000000000\r\n")},
      {"900(1x,a3,f25.10)", {std::string("m= "), -1e13}, " m= " + std::string(25, '*') + "\r\n"},
      {"(1x,a26,g12.4)",
       {std::string("wsp. korelacji liniowej:  "), negative_nan},
       " wsp. korelacji liniowej:  " + B(8, "-NaN\r\n")},
      {"(1x,a26,g12.4)",
       {std::string("specjalny wsp. korelacji: "), 0.99996},
       " specjalny wsp. korelacji: " + B(3, "1.000    \r\n")},
      {"(1x,a10,2a15)",
       {std::string("i"), std::string("x"), std::string("y")},
       B(10, "i") + B(14, "x") + B(14, "y") + "\r\n"},
      {"(1x,i10,2f15.3)", {std::int32_t{7}, 2.675, -0.0004}, B(10, "7") + B(10, "2.675") + B(10, "0.000\r\n")},
      // Fewer items than data descriptors: processing stops at the first
      // unused one, so a `\` after it is never reached.
      {"(1x,i10,2f15.3)", {std::int32_t{-7}, 1.0}, B(9, "-7") + B(10, "1.000\r\n")},
      {"(1x,a26,g12.4)", {std::string("label")}, B(22, "label\r\n")},
      {"(1x,a28,\\)", {}, "\r\n"},
      // Skipped columns are blanks, but only up to the last field written.
      {"(a1,3x,a1,2x)", {std::string("p"), std::string("q")}, "p   q\r\n"},
      {"(a,a2)", {std::string("long"), std::string("xyz")}, "longxy\r\n"},
  };
  for (const RecordCase& c : cases) EXPECT_EQ(Statement(c.layout, c.items), c.bytes) << c.layout;
}

// Each record opens with one blank; integers then fill 12 columns and reals 25, so 0.5 is 3
// blanks, 18 characters and 4 blanks.
TEST(OutputRecordTest, FreeFormStatements) {
  const RecordCase cases[] = {
      {nullptr, {}, " \r\n"},
      {nullptr, {std::string("miary zgodnosci")}, " miary zgodnosci\r\n"},
      {nullptr, {std::string("number of points: "), std::int32_t{5}}, " number of points: " + B(11, "5\r\n")},
      // Texts stand back to back, trailing blanks kept; after any other item
      // a text gets one blank first.
      {nullptr, {std::string("ab "), std::string("cd")}, " ab cd\r\n"},
      {nullptr, {std::int32_t{-12}, std::string("x")}, " " + B(9, "-12") + " x\r\n"},
      {nullptr, {std::int32_t{1}, std::int32_t{2}}, " " + B(11, "1") + B(11, "2") + "\r\n"},
      {nullptr, {0.5}, " " + B(3, "0.5000000000000000    ") + "\r\n"},
      {nullptr, {-1e20}, " " + B(2, "-0.1000000000000000E+21") + "\r\n"},
  };
  // The layout is null in every row here, so the expected bytes identify the failing one.
  for (const RecordCase& c : cases) EXPECT_EQ(Statement(c.layout, c.items), c.bytes) << testing::PrintToString(c.bytes);
}

TEST(OutputRecordDeathTest, ItemTheLayoutCannotServeAborts) {
  // Parsed outside the death statements, so that an abort in parsing cannot pass for the expected
  // one.
  const Layout layout = ParseLayout("(1x,a3)");
  EXPECT_DEATH(
      {
        OutputRecord record(&layout);
        record.WriteIntegerItem(1);
      },
      "");
  // The only a3 is used up by the first text; the layout is not started over for the second.
  EXPECT_DEATH(
      {
        OutputRecord record(&layout);
        record.WriteTextItem("a");
        record.WriteTextItem("b");
      },
      "");
}

}  // namespace
}  // namespace textio
