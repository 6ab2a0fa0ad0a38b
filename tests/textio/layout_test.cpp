/*
 * Checks how a format text is parsed into descriptors, and that malformed text ends the process.
 * The tests turn the parsed layout back into one normal notation and compare strings, so a new
 * descriptor kind needs its own case in that helper before a row can cover it.
 */
#include "textio/layout.h"

#include <gtest/gtest.h>

#include <string>

namespace textio {
namespace {

// The parsed descriptors written back in the notation, lower case, one blank
// between them; repeat counts shown only when above 1.
std::string Notation(const Layout& layout) {
  std::string out;
  for (const Descriptor& d : layout.descriptors) {
    if (!out.empty()) out += ' ';
    if (d.repeat != 1) out += std::to_string(d.repeat);
    switch (d.kind) {
      case Descriptor::Kind::kSkip:
        // The number of a skip belongs in `columns`, not in `repeat`: "3x" held as three skips of
        // one column would come out as "31x" and fail the comparison.
        out += std::to_string(d.columns) + "x";
        break;
      case Descriptor::Kind::kKeepOpen:
        out += "\\";
        break;
      case Descriptor::Kind::kText:
        out += "a";
        // A negative width stands for a plain "a" without a number.
        if (d.width >= 0) out += std::to_string(d.width);
        break;
      case Descriptor::Kind::kInteger:
        out += "i" + std::to_string(d.width);
        break;
      case Descriptor::Kind::kFixed:
        out += "f" + std::to_string(d.width) + "." + std::to_string(d.decimals);
        break;
      case Descriptor::Kind::kGeneral:
        out += "g" + std::to_string(d.width) + "." + std::to_string(d.decimals);
        break;
    }
  }
  return out;
}

TEST(ParseLayoutTest, Descriptors) {
  const struct {
    const char* text;
    const char* notation;
  } cases[] = {
      {"(1x,a28,\\)", "1x a28 \\"},
      {"(1x,a12,\\)", "1x a12 \\"},
      {"(1x,a35,\\)", "1x a35 \\"},
      {"(1x,a26,g12.4)", "1x a26 g12.4"},
      {"900(1x,a3,f25.10)", "1x a3 f25.10"},  // a statement label, not a repeat count
      {"(1x,a10,2a15)", "1x a10 2a15"},
      {"(1x,i10,2f15.3)", "1x i10 2f15.3"},
      {"  ( 1X , A26 , G12.4 ) ", "1x a26 g12.4"},
      {"(a,3x,2i5)", "a 3x 2i5"},
      {"()", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Notation(ParseLayout(c.text)), c.notation) << c.text;
}

TEST(ParseLayoutDeathTest, MalformedTextAborts) {
  const char* const malformed[] = {"1x,a28", "(1x,a28", "(i)", "(f12)", "(q5)", "(0a3)", "(a3)x", "(2\\)"};
  // The empty pattern matches any error output, so only the death itself is checked, not its
  // message.
  for (const char* text : malformed) EXPECT_DEATH(ParseLayout(text), "") << text;
}

}  // namespace
}  // namespace textio
