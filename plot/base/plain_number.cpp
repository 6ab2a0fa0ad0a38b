/*
 * Accepts a text only if one scan from left to right, sign, digits, fraction and exponent, uses it
 * up to its last character, and converts it only then.
 */
#include "plot/base/plain_number.h"

#include <cstddef>

#include "plot/base/ascii_text.h"
#include "textio/numbers.h"

namespace plot {

namespace {

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

}  // namespace

bool IsPlainNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t integer_end = SkipDigits(text, i);
  bool digits = integer_end > i;
  i = integer_end;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction_end = SkipDigits(text, i + 1);
    digits = digits || fraction_end > i + 1;
    i = fraction_end;
  }
  if (!digits) return false;
  // Must come before the exponent, which reads text[i]. Past here something is left over and has
  // to be a whole exponent: "1.5-3" passes with no letter, while "1.2.3" stops at its second point
  // with no exponent digits.
  if (i == text.size()) return true;
  if (std::string_view("EeDdQq").find(text[i]) != std::string_view::npos) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t exponent_end = SkipDigits(text, i);
  return exponent_end > i && exponent_end == text.size();
}

bool PlainNumberValue(std::string_view text, double* value) {
  return IsPlainNumber(text) && textio::TextToReal(text, value);
}

}  // namespace plot
