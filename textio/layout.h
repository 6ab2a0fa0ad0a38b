// Output layouts: the parsed form of texts such as "(1x,a3,f25.10)".
#pragma once

#include <string_view>
#include <vector>

namespace textio {

struct Descriptor {
  enum class Kind { kText, kInteger, kFixed, kGeneral, kSkip, kKeepOpen };
  Kind kind = Kind::kText;
  int repeat = 1;    // data descriptors: the number of items served
  int width = -1;    // -1: a text descriptor without width (the text's own length)
  int decimals = 0;  // fixed and general forms
  int columns = 0;   // kSkip: columns moved to the right
};

struct Layout {
  std::vector<Descriptor> descriptors;
};

// Parses a layout text: leading blanks and a statement label before the
// opening parenthesis are skipped, descriptors are separated by commas, blanks
// around them ignored, letters in either case.
//   ParseLayout("900(1x,a3,f25.10)") -> skip 1, text w=3, fixed w=25 d=10
//   ParseLayout("(1x,i10,2f15.3)")   -> skip 1, integer w=10, fixed r=2 w=15 d=3
// The layouts are the program's own constants: a malformed text is a
// programming error and aborts.
Layout ParseLayout(std::string_view text);

}  // namespace textio
