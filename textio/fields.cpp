#include "textio/fields.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "textio/binary64.h"
#include "textio/decimal_text.h"
#include "textio/digits.h"

namespace textio {

namespace {

// The sign bit, except that negative zero counts as positive. A NaN with the
// sign bit set (what invalid operations produce) is negative.
bool IsNegative(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  return (bits & kSignBit) != 0 && (bits & ~kSignBit) != 0;
}

std::string Asterisks(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

// `text` right-aligned in `width` columns, asterisks when it does not fit.
std::string RightAligned(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return Asterisks(width);
  return std::string(w - text.size(), ' ') + text;
}

// Digit i of the string, counted from 1; zeros beyond its end.
char DigitAt(const DecimalDigits& g, int i) {
  return i >= 1 && i <= static_cast<int>(sizeof g.digits) ? g.digits[i - 1] : '0';
}

std::string SpecialValue(const DecimalDigits& g, bool negative, int width) {
  std::string text = negative ? "-" : "";
  text += g.kind == DecimalDigits::Kind::kNaN ? "NaN" : "INF";
  return RightAligned(text, width);
}

// The exponent form of gw.d: 0.DDDDE+XX, or 0.DDDD+XXX when |X| >= 100.
std::string FormatExponent(double value, int width, int decimals) {
  const bool negative = IsNegative(value);
  const int room = (negative ? width - 1 : width) - decimals - 2;
  if (room < 3) return Asterisks(width);
  const DecimalDigits g = GenerateDigits(value, decimals, DigitForm::kExponent);

  std::string text;
  if (room > 3) {
    text.append(static_cast<std::size_t>(room - 4), ' ');
    if (negative) text += '-';
    text += '0';
  } else if (negative) {
    text += '-';
  }
  text += '.';
  for (int i = 1; i <= decimals; ++i) text += DigitAt(g, i);

  const int magnitude = g.exponent < 0 ? -g.exponent : g.exponent;
  if (magnitude < 100) text += 'E';
  text += g.exponent < 0 ? '-' : '+';
  if (magnitude >= 100) text += static_cast<char>('0' + magnitude / 100);
  text += static_cast<char>('0' + magnitude / 10 % 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace

std::string FormatText(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string FormatInteger(std::int32_t value, int width) {
  return RightAligned(std::string(DecimalText(value).view()), width);
}

std::string FormatFixed(double value, int width, int decimals) {
  const bool negative = IsNegative(value);
  const DecimalDigits g = GenerateDigits(value, decimals, DigitForm::kFixed);
  if (g.kind != DecimalDigits::Kind::kFinite) return SpecialValue(g, negative, width);

  const int room = negative ? width - 1 : width;
  const int x = g.exponent;
  std::string text;

  if (x >= 1) {
    if (x + 1 + decimals > room) return Asterisks(width);
    text.assign(static_cast<std::size_t>(room - x - 1 - decimals), ' ');
    if (negative) text += '-';
    // Only 16 significant digits are ever shown; larger magnitudes are
    // padded with zeros before the point.
    for (int i = 1; i <= x; ++i) text += i <= 16 ? DigitAt(g, i) : '0';
    text += '.';
    for (int i = x + 1; i <= x + decimals; ++i) text += DigitAt(g, i);
    return text;
  }

  if (x + decimals <= 0) {
    // Rounds to zero at this many decimals: no minus sign, even for a
    // negative value.
    text = "0.";
    text.append(static_cast<std::size_t>(decimals), '0');
    return RightAligned(text, width);
  }

  if (room - decimals - 1 < 0) return Asterisks(width);
  if (negative) text += '-';
  if (room - decimals - 1 > 0) text += '0';
  text += '.';
  text.append(static_cast<std::size_t>(-x), '0');
  for (int i = 1; i <= x + decimals; ++i) text += DigitAt(g, i);
  return RightAligned(text, width);
}

std::string FormatGeneral(double value, int width, int decimals) {
  const DecimalDigits first = GenerateDigits(value, decimals, DigitForm::kFixed);
  if (first.kind != DecimalDigits::Kind::kFinite) return SpecialValue(first, IsNegative(value), width);

  const int x1 = first.exponent;
  if (x1 < 0 || x1 > decimals) return FormatExponent(value, width, decimals);
  // Rounding to the significant digits that remain can carry into one more
  // integer digit (9999.6 at 0 decimals is 10000).
  const int x2 = GenerateDigits(value, decimals - x1, DigitForm::kFixed).exponent;
  if (x2 > decimals) return FormatExponent(value, width, decimals);
  return FormatFixed(value, width - 4, decimals - x2) + "    ";
}

}  // namespace textio
