// Small tests and changes of ASCII text that many units share, in one place
// so that every output agrees on what a digit, a blank or a capital is.
// Bytes outside ASCII are left as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace plot {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 'A' to 'Z' in lower case; every other byte as it is.
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` without the blanks and TABs at both ends.
//   " \t1 2\t" -> "1 2";  "  " -> ""
inline std::string_view TrimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace plot
