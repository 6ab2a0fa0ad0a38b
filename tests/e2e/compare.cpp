#include "compare.h"

#include <algorithm>
#include <cstdio>

namespace e2e {

namespace {

constexpr std::string_view kIndent = "    ";
constexpr std::string_view kBlank = "\xC2\xB7";  // U+00B7 MIDDLE DOT

void ShowByte(unsigned char byte, std::string* shown) {
  switch (byte) {
    case ' ':
      *shown += kBlank;
      return;
    case '\n':
      *shown += "\\n";
      return;
    case '\r':
      *shown += "\\r";
      return;
    case '\t':
      *shown += "\\t";
      return;
    case '\\':
      *shown += "\\\\";
      return;
    default:
      break;
  }
  if (byte < 0x20 || byte >= 0x7F) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    *shown += hex;
  } else {
    *shown += static_cast<char>(byte);
  }
}

}  // namespace

std::string ShowBytes(std::string_view bytes) {
  if (bytes.empty()) return std::string(kIndent) + "(nothing)\n";
  std::string shown;
  bool line_open = false;
  for (unsigned char byte : bytes) {
    if (!line_open) {
      shown += kIndent;
      shown += '|';
      line_open = true;
    }
    ShowByte(byte, &shown);
    if (byte == '\n') {
      shown += "|\n";
      line_open = false;
    }
  }
  if (line_open) shown += "|\n";
  return shown;
}

bool SameBytes(std::string_view what, std::string_view expected, std::string_view actual, std::ostream& report) {
  if (expected == actual) return true;
  auto first_difference = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
  std::size_t offset = static_cast<std::size_t>(first_difference - expected.begin());
  std::string_view before = expected.substr(0, offset);
  std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  std::size_t line_start = before.rfind('\n');
  std::size_t column = line_start == std::string_view::npos ? offset + 1 : offset - line_start;
  report << what << " differs at byte " << offset << " (line " << line << ", column " << column << "); "
         << expected.size() << " bytes expected, " << actual.size() << " bytes written\n"
         << "  expected:\n"
         << ShowBytes(expected) << "  actual:\n"
         << ShowBytes(actual);
  return false;
}

}  // namespace e2e
