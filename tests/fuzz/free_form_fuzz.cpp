// The free-form reader over arbitrary records, and the integer and real
// conversions over every piece of them: READs that end only with one of the
// reader's own reports, and conversions that accept exactly the characters
// their syntax allows and give the correctly rounded value wherever the
// mantissa and the power of ten are exact.
//
// Input: a first line that plans the READs, one letter per item ('t' a text
// of 100 characters, 's' one of 3, 'i' an integer, 'r' a real) and '|'
// between READs; the lines after it are the records.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "support/bits.h"
#include "support/failure_reports.h"
#include "textio/failure.h"
#include "textio/free_form.h"
#include "textio/numbers.h"

namespace {

using test_support::kDataUnit;
using test_support::RuntimeError;
using test_support::UnitLine;

constexpr std::size_t kMostItems = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Digits(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  std::string_view digits = text.substr(0, n);
  text.remove_prefix(n);
  return digits;
}

void CheckInteger(std::string_view text) {
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest[0] == '-';
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  std::string_view digits = Digits(rest);
  const bool valid = rest.empty();

  std::int32_t value = 12345;
  if (textio::TextToInteger(text, &value) != valid) fuzz::Fail("integer syntax");
  if (!valid) {
    if (value != 12345) fuzz::Fail("a refused integer changed its item");
    return;
  }
  if (digits.size() > 18) return;
  std::uint64_t magnitude = digits.empty() ? 0 : std::strtoull(std::string(digits).c_str(), nullptr, 10);
  std::uint32_t wrapped = static_cast<std::uint32_t>(magnitude);
  if (negative) wrapped = 0u - wrapped;
  if (value != static_cast<std::int32_t>(wrapped)) fuzz::Fail("integer value");
}

bool IsRealCharacter(char c) { return IsDigit(c) || std::string_view(".+-EeDdQq").find(c) != std::string_view::npos; }

void CheckReal(std::string_view text) {
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest[0] == '-';
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  const char first = rest.empty() ? '\0' : rest[0];
  const bool infinity = first == 'I' || first == 'i';
  const bool nan = first == 'N' || first == 'n';
  bool valid = infinity || nan;
  if (!valid) {
    valid = true;
    for (char c : text) valid = valid && IsRealCharacter(c);
  }

  double value = 12345.0;
  if (textio::TextToReal(text, &value) != valid) fuzz::Fail("real syntax");
  if (!valid) {
    if (value != 12345.0) fuzz::Fail("a refused real changed its item");
    return;
  }
  const std::uint64_t bits = test_support::Bits(value);
  if (infinity) {
    if (value != (negative ? -HUGE_VAL : HUGE_VAL)) fuzz::Fail("infinity");
    return;
  }
  if (nan) {
    if (bits != (negative ? 0xFFFF0000FFFFFFFFu : 0x7FFF0000FFFFFFFFu)) fuzz::Fail("NaN pattern");
    return;
  }

  // [digits] [. [digits]] [letter [sign] | sign] [digits], and nothing after.
  std::string_view whole = Digits(rest);
  std::string_view fraction;
  if (!rest.empty() && rest[0] == '.') {
    rest.remove_prefix(1);
    fraction = Digits(rest);
  }
  char exponent_sign = '+';
  if (!rest.empty() && std::string_view("EeDdQq").find(rest[0]) != std::string_view::npos) {
    rest.remove_prefix(1);
  } else if (rest.empty() || (rest[0] != '+' && rest[0] != '-')) {
    if (!rest.empty()) return;  // more text, which the conversion ignores
  }
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    exponent_sign = rest[0];
    rest.remove_prefix(1);
  }
  std::string_view exponent = Digits(rest);
  if (!rest.empty() || exponent.size() > 2 || whole.size() + fraction.size() > 15) return;

  // Zeros that end the fraction are never taken into the mantissa.
  std::size_t taken = fraction.find_last_not_of('0') + 1;  // npos + 1 == 0
  int e = exponent.empty() ? 0 : std::atoi(std::string(exponent).c_str());
  if (exponent_sign == '-') e = -e;
  e -= static_cast<int>(taken);
  if (e < -22 || e > 22) return;

  // Below 2^53 and with an exact power of ten, one rounding: the nearest
  // double, which strtod gives.
  std::string canonical = negative ? "-" : "";
  canonical += whole.empty() ? std::string("0") : std::string(whole);
  canonical += '.';
  canonical += fraction;
  canonical += 'e';
  canonical += exponent_sign;
  canonical += exponent.empty() ? std::string("0") : std::string(exponent);
  const double nearest = std::strtod(canonical.c_str(), nullptr);
  if (bits != test_support::Bits(nearest)) fuzz::Fail("real value");
}

// Every piece of a record between separators, and the record itself.
void CheckConversions(std::string_view record) {
  CheckInteger(record);
  CheckReal(record);
  std::size_t start = 0;
  while (start < record.size()) {
    std::size_t end = record.find_first_of(" \t,/*", start);
    if (end == std::string_view::npos) end = record.size();
    if (end > start) {
      CheckInteger(record.substr(start, end - start));
      CheckReal(record.substr(start, end - start));
    }
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t plan_end = input.find('\n');
  if (plan_end == std::string_view::npos) return 0;
  std::vector<std::string> plan(1);
  std::size_t items = 0;
  for (char c : input.substr(0, plan_end)) {
    if (c == '|') {
      plan.emplace_back();
    } else if (std::string_view("tsir").find(c) != std::string_view::npos && items < kMostItems) {
      plan.back() += c;
      ++items;
    }
  }
  std::vector<std::string_view> records;
  for (std::size_t start = plan_end + 1; start < input.size();) {
    std::size_t lf = input.find('\n', start);
    if (lf == std::string_view::npos) lf = input.size();
    records.push_back(input.substr(start, lf - start));
    start = lf + 1;
  }
  for (std::string_view record : records) CheckConversions(record);

  std::size_t next = 0;
  textio::FreeFormReader reader(
      [&]() -> std::string_view {
        if (next == records.size()) {
          textio::ReportFailure(textio::Message::kReadPastEndOfFile, {textio::StatementKind::kRead, kDataUnit});
        }
        return records[next++];
      },
      kDataUnit);
  fuzz::Run run = fuzz::Play("", [&] {
    for (const std::string& read : plan) {
      reader.Begin();
      for (char item : read) {
        if (item == 't' || item == 's') {
          // Exactly the item's length: the sanitizer sees any write past it.
          std::vector<char> text(item == 't' ? 100 : 3, '\0');
          reader.ReadTextItem(text.data(), text.size());
        } else if (item == 'i') {
          std::int32_t value = 0;
          reader.ReadIntegerItem(value);
        } else {
          double value = 0.0;
          reader.ReadRealItem(value);
        }
      }
      reader.End();
    }
  });
  if (!run.ended) return 0;
  if (run.status != -1 || (run.err != RuntimeError("Attempt to read past end of file") + UnitLine("READ", "1011") &&
                           run.err != RuntimeError("Illegal character in numeric input") + UnitLine("READ", "1011"))) {
    fuzz::Fail("a READ ended otherwise than with a report of its own");
  }
  return 0;
}
