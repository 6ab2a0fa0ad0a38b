#include "plot/base/figure_text.h"

#include <charconv>
#include <cmath>

#include "plot/base/output_text.h"
#include "plot/base/plain_number.h"

namespace plot {

namespace {

constexpr int kLeastDigits = 3;
constexpr int kMostDigits = 17;

// |value| to `digits` significant digits: its digits without trailing
// zeros and the decimal exponent of the first.
struct Digits {
  std::string digits;
  int exponent = 0;
  double value = 0.0;  // what the digits read back as, with value's sign
};

Digits RoundTo(double value, int digits) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, digits - 1);
  const std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  Digits d;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), d.exponent);
  PlainNumberValue(text, &d.value);
  if (value < 0) d.value = -d.value;
  return d;
}

std::string Written(const Digits& d, bool negative, bool powers) {
  std::string text;
  const int k = d.exponent;
  const int count = static_cast<int>(d.digits.size());
  if (d.digits == "0") {
    text = "0";
  } else if (!powers && k >= -3 && k < 6) {
    if (k < 0) {
      text = "0." + std::string(static_cast<std::size_t>(-k - 1), '0') + d.digits;
    } else if (count <= k + 1) {
      text = d.digits + std::string(static_cast<std::size_t>(k + 1 - count), '0');
    } else {
      text = d.digits.substr(0, static_cast<std::size_t>(k + 1)) + "." + d.digits.substr(static_cast<std::size_t>(k + 1));
    }
  } else {
    const std::string mantissa = count == 1 ? d.digits : d.digits.substr(0, 1) + "." + d.digits.substr(1);
    text = (mantissa == "1" ? "" : mantissa + "\u00b7") + "10" + Superscript(k);
  }
  return negative && d.digits != "0" ? "\u2212" + text : text;
}

std::string FewestText(double value, double within, std::initializer_list<double> apart, bool powers);

}  // namespace

std::string Superscript(int k) { return Superscript(std::to_string(k)); }

std::string Superscript(std::string_view digits) {
  static const char* const kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string text;
  for (char c : digits) {
    if (c == '-') text += "\u207b";
    if (c >= '0' && c <= '9') text += kDigits[c - '0'];
  }
  return text;
}

namespace {

std::string FewestText(double value, double within, std::initializer_list<double> apart, bool powers) {
  if (!std::isfinite(value)) return ShortestText(value);
  if (value == 0) return "0";
  for (int digits = kLeastDigits; digits < kMostDigits; ++digits) {
    const Digits d = RoundTo(value, digits);
    if (!(std::fabs(d.value - value) <= within)) continue;
    bool clash = false;
    for (double other : apart) {
      if (other == value || !std::isfinite(other)) continue;
      const Digits o = RoundTo(other, digits);
      clash = clash || (o.digits == d.digits && o.exponent == d.exponent && (other < 0) == (value < 0));
    }
    if (!clash) return Written(d, value < 0, powers);
  }
  return Written(RoundTo(value, kMostDigits), value < 0, powers);
}

}  // namespace

std::string Fewest(double value, double within, std::initializer_list<double> apart) {
  return FewestText(value, within, apart, false);
}

std::string FewestPowers(double value, double within) { return FewestText(value, within, {}, true); }

}  // namespace plot
