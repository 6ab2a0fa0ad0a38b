// How often a part stands in a text, for checks of generated pages and
// pictures; overlapping places count each.
//   CountOf("<g><g>", "<g>") -> 2;  CountOf("aaa", "aa") -> 2
#pragma once

#include <cstddef>
#include <string_view>

namespace test_support {

inline std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace test_support
