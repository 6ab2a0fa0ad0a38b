#include "plot/input/header_text.h"

namespace plot {

namespace {

bool IsWordByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The unit of the first match in `line`, or false.
bool UnitInLine(char quantity, std::string_view line, std::string* unit) {
  for (std::size_t at = line.find(quantity); at != std::string_view::npos; at = line.find(quantity, at + 1)) {
    if (at > 0 && IsWordByte(line[at - 1])) continue;
    std::size_t open = at + 1;
    while (open < line.size() && IsWhiteSpace(line[open])) ++open;
    if (open >= line.size() || line[open] != '[') continue;
    // The first ']' after the bracket closes it; with none after this
    // bracket there is none after any later one either, so the line is done.
    const std::size_t close = line.find(']', open + 1);
    if (close == std::string_view::npos) return false;
    if (close == open + 1) continue;
    *unit = std::string(line.substr(open + 1, close - open - 1));
    return true;
  }
  return false;
}

}  // namespace

std::string TrimmedLine(std::string_view line) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  std::string trimmed(line.substr(first, line.find_last_not_of(kBlanks) - first + 1));
  for (char& c : trimmed) {
    if (c == '\t') c = ' ';
  }
  return trimmed;
}

std::string UnitOf(char quantity, const std::vector<std::string>& header) {
  std::string unit;
  for (const std::string& line : header) {
    if (UnitInLine(quantity, line, &unit)) return unit;
  }
  return {};
}

}  // namespace plot
