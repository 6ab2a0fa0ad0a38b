// Digit generation and the aw, iw, fw.d and gw.d fields over arbitrary 64-bit
// patterns: every field exactly w columns of the characters its form allows,
// shaped as that form, close to the value by half a unit of its last digit,
// and, for fw.d, where its text is read back exactly (few digits, a small
// power of ten), rendered again into the same text.
//
// Input: 8 bytes of the value (little-endian), a byte choosing the renderer,
// a byte for w and one for d; the rest is the text of an aw field.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "harness.h"
#include "support/bits.h"
#include "textio/digits.h"
#include "textio/fields.h"
#include "textio/numbers.h"

namespace {

constexpr int kWidest = 64;
constexpr int kMostDecimals = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t CountDigits(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += IsDigit(c);
  return n;
}

std::string_view TrimLeadingBlanks(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// [-] digits . d digits, possibly without the digits before the point.
bool IsFixedBody(std::string_view body, int decimals) {
  if (body.starts_with('-')) body.remove_prefix(1);
  std::size_t point = body.find('.');
  if (point == std::string_view::npos) return false;
  std::string_view whole = body.substr(0, point);
  std::string_view fraction = body.substr(point + 1);
  return CountDigits(whole) == whole.size() && CountDigits(fraction) == fraction.size() &&
         fraction.size() == static_cast<std::size_t>(decimals);
}

// [-] [0] . d digits, then E and a sign and 2 digits, or a sign and 3.
bool IsExponentBody(std::string_view body, int decimals) {
  if (body.starts_with('-')) body.remove_prefix(1);
  if (body.starts_with('0')) body.remove_prefix(1);
  if (!body.starts_with('.')) return false;
  body.remove_prefix(1);
  const auto d = static_cast<std::size_t>(decimals);
  if (body.size() < d || CountDigits(body.substr(0, d)) != d) return false;
  body.remove_prefix(d);
  if (body.starts_with('E')) {
    body.remove_prefix(1);
    if (body.size() != 3) return false;
  } else if (body.size() != 4) {
    return false;
  }
  return (body[0] == '+' || body[0] == '-') && CountDigits(body.substr(1)) == body.size() - 1;
}

bool IsSpecial(std::string_view body) { return body == "NaN" || body == "-NaN" || body == "INF" || body == "-INF"; }

bool AllAsterisks(std::string_view field) {
  return !field.empty() && field.find_first_not_of('*') == std::string_view::npos;
}

// The unit of the last digit shown, 10^(exponent - decimals after the point),
// and whether the text is one that reads back exactly: at most 15 digits and
// a power of ten of at most 22.
struct Shown {
  double unit = 0.0;
  bool exact = false;
};

Shown ShownBy(std::string_view body) {
  std::size_t point = body.find('.');
  std::size_t end = body.find_first_of("E+-", point);
  if (end == std::string_view::npos) end = body.size();
  int decimals = static_cast<int>(end - point - 1);
  int exponent = 0;
  if (end < body.size()) {
    std::string_view rest = body.substr(end + (body[end] == 'E'));
    exponent = std::stoi(std::string(rest.substr(1)));
    if (rest[0] == '-') exponent = -exponent;
  }
  Shown shown;
  shown.unit = std::pow(10.0, exponent - decimals);
  shown.exact = CountDigits(body.substr(0, end)) <= 15 && std::abs(exponent) + decimals <= 22;
  return shown;
}

// The properties shared by fw.d and gw.d of a finite value. Returns the
// value read back when the text reads back exactly, else NaN.
double CheckReadBack(double value, std::string_view field) {
  std::string_view body = TrimLeadingBlanks(field);
  while (body.ends_with(' ')) body.remove_suffix(1);
  double back = 0.0;
  if (!textio::TextToReal(body, &back)) fuzz::Fail("a field that does not read back");
  // Rounded up beyond the largest double (0.2+309): nothing to compare.
  if (std::isinf(back)) return NAN;
  const Shown shown = ShownBy(body.starts_with('-') ? body.substr(1) : body);
  const double error = std::fabs(std::fabs(value) - std::fabs(back));
  const double slack = std::fabs(value) * 1e-13;
  if (back == 0.0) {
    // A fixed field shows zero for every value below its last digit.
    if (std::fabs(value) >= shown.unit * (1 + 1e-9) + slack) fuzz::Fail("a value shown as zero");
  } else if (error > shown.unit * 0.5 * (1 + 1e-9) + slack) {
    fuzz::Fail("a field farther from its value than half its last digit");
  } else if (std::signbit(back) != (std::signbit(value) && value != 0.0)) {
    fuzz::Fail("the sign of a field");
  }
  return shown.exact ? back : NAN;
}

// What every real field must be before its form is looked at: w columns,
// and a special text exactly for NaN and the infinities. Returns the field
// without its leading blanks, or nothing when it is all asterisks or special.
std::optional<std::string_view> RealFieldBody(std::string_view field, double value, int width) {
  if (field.size() != static_cast<std::size_t>(width)) fuzz::Fail("a real field's width");
  if (AllAsterisks(field)) return std::nullopt;
  std::string_view body = TrimLeadingBlanks(field);
  if (IsSpecial(body) != !std::isfinite(value)) fuzz::Fail("a special text");
  if (IsSpecial(body)) return std::nullopt;
  return body;
}

void CheckFixed(double value, int width, int decimals) {
  const std::string field = textio::FormatFixed(value, width, decimals);
  const std::optional<std::string_view> body = RealFieldBody(field, value, width);
  if (!body) return;
  if (!IsFixedBody(*body, decimals)) fuzz::Fail("fw.d shape");
  // Rounded at a fixed place, the value read back rounds to the same text.
  // Not so for a zero, whose sign is lost (a negative subnormal value shows
  // as -0.00, -0.0 as 0.00), nor for gw.d, whose form follows from the
  // rounded value (0.0491 shows as 0.5E-01 in g12.1, but 0.05 as 0.1).
  const double back = CheckReadBack(value, field);
  if (!std::isnan(back) && back != 0.0 && textio::FormatFixed(back, width, decimals) != field) {
    fuzz::Fail("a field read back renders otherwise");
  }
}

void CheckGeneral(double value, int width, int decimals) {
  const std::string field = textio::FormatGeneral(value, width, decimals);
  const std::optional<std::string_view> body = RealFieldBody(field, value, width);
  if (!body) return;
  if (field.ends_with("    ")) {
    // The fixed form, with as many decimals as leave d significant digits.
    std::string_view fixed = std::string_view(field).substr(0, field.size() - 4);
    // A fixed part of no columns is all asterisks too.
    if (!fixed.empty() && !AllAsterisks(fixed)) {
      std::string_view fixed_body = TrimLeadingBlanks(fixed);
      std::size_t point = fixed_body.find('.');
      if (point == std::string_view::npos ||
          !IsFixedBody(fixed_body, static_cast<int>(fixed_body.size() - point - 1))) {
        fuzz::Fail("gw.d fixed shape");
      }
      CheckReadBack(value, field);
    }
    return;
  }
  if (!IsExponentBody(*body, decimals)) fuzz::Fail("gw.d exponent shape");
  CheckReadBack(value, field);
}

void CheckInteger(std::int32_t value, int width) {
  const std::string field = textio::FormatInteger(value, width);
  if (field.size() != static_cast<std::size_t>(width)) fuzz::Fail("iw width");
  const std::string decimal = std::to_string(value);
  if (decimal.size() > field.size()) {
    if (!AllAsterisks(field)) fuzz::Fail("iw too narrow without asterisks");
    return;
  }
  if (field != std::string(field.size() - decimal.size(), ' ') + decimal) fuzz::Fail("iw text");
  std::int32_t back = 0;
  if (!textio::TextToInteger(decimal, &back) || back != value) fuzz::Fail("iw read back");
}

void CheckText(std::string_view text, int width) {
  const std::string field = textio::FormatText(text, width);
  const auto w = static_cast<std::size_t>(width);
  const std::string expected =
      text.size() > w ? std::string(text.substr(0, w)) : std::string(w - text.size(), ' ') + std::string(text);
  if (field != expected) fuzz::Fail("aw text");
}

void CheckDigits(double value, int count, textio::DigitForm form) {
  const textio::DecimalDigits g = textio::GenerateDigits(value, count, form);
  const std::uint64_t bits = test_support::Bits(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  using Kind = textio::DecimalDigits::Kind;
  if (biased == 0x7ff) {
    if (g.kind != (std::isnan(value) ? Kind::kNaN : Kind::kInfinity)) fuzz::Fail("special kind");
    return;
  }
  if (g.kind != Kind::kFinite) fuzz::Fail("finite kind");
  for (char c : g.digits) {
    if (!IsDigit(c)) fuzz::Fail("a digit that is not one");
  }
  if (std::memcmp(g.digits + 17, "000", 3) != 0) fuzz::Fail("digits past the seventeenth");
  if (biased == 0) {
    if (g.exponent != 0 || std::string_view(g.digits, 20) != std::string(20, '0')) {
      fuzz::Fail("zero and subnormal digits");
    }
    return;
  }
  // With 16 significant digits the digits are the value but for the scaling's
  // few rounding errors.
  if (form == textio::DigitForm::kExponent && count == 15) {
    long double shown = 0;
    for (int i = 0; i < 16; ++i) shown = shown * 10 + (g.digits[i] - '0');
    shown *= std::pow(10.0L, g.exponent - 16);
    long double magnitude = std::fabs(static_cast<long double>(value));
    if (std::fabs(shown - magnitude) > magnitude * 1e-13L) fuzz::Fail("digits far from the value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 11) return 0;
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | data[i];
  const double value = test_support::FromBits(bits);
  const int width = 1 + data[9] % kWidest;
  const int decimals = data[10] % (kMostDecimals + 1);
  switch (data[8] % 6) {
    case 0:
      CheckFixed(value, width, decimals);
      break;
    case 1:
      // Below 4 columns the fixed form of gw.d has no room at all, and with
      // no significant digit the exponent form shows none of the value; the
      // program's layouts never ask for either.
      if (width >= 4 && decimals >= 1) CheckGeneral(value, width, decimals);
      break;
    case 2:
      CheckInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)), width);
      break;
    case 3:
      CheckText(std::string_view(reinterpret_cast<const char*>(data) + 11, size - 11), width);
      break;
    case 4:
      CheckDigits(value, decimals, textio::DigitForm::kFixed);
      break;
    default:
      CheckDigits(value, decimals % 16, textio::DigitForm::kExponent);
      break;
  }
  return 0;
}
