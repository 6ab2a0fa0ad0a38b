// The record layer over arbitrary file contents and TABSIZE settings: every
// record cut as the rules say, the end-of-file query true exactly when the
// last line end has been consumed, and a last line without one ending the
// run with the end-of-file report.
//
// Input: one byte n, then, when n > 0, a TABSIZE setting of (n - 1) % 24
// bytes; the rest is the file. n = 0 leaves TABSIZE unset.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "support/failure_reports.h"
#include "textio/units.h"

namespace {

using test_support::kDataUnit;
using test_support::RuntimeError;
using test_support::UnitLine;

constexpr const char* kFile = "records.dat";
// Files whose TABs would widen to more blanks than this are not played (a
// width of 2^31 - 1 takes gigabytes for one TAB); their settings are parsed
// all the same.
constexpr std::int64_t kMostBlanksPlayed = std::int64_t{1} << 22;

// The tab width a setting gives: its optional sign and leading digits, 8 when
// it is empty, 20 characters or longer, or negative; 0 when no digit follows
// the sign; beyond 2^31 - 1 it stays there.
std::int64_t TabWidth(const std::string* setting) {
  if (setting == nullptr || setting->empty() || setting->size() >= 20) return 8;
  std::size_t i = 0;
  bool negative = false;
  if ((*setting)[0] == '+' || (*setting)[0] == '-') negative = (*setting)[i++] == '-';
  std::int64_t value = 0;
  for (; i < setting->size() && (*setting)[i] >= '0' && (*setting)[i] <= '9'; ++i) {
    value = value * 10 + ((*setting)[i] - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  if (negative && value > 0) return 8;
  return value;
}

// The record of one line (its LF not included).
std::string RecordOf(std::string_view line, std::int64_t width) {
  std::string record;
  for (char c : line) {
    if (c == '\r') continue;
    if (c == '\t' && width > 0) {
      std::size_t blanks = static_cast<std::size_t>(width) - record.size() % static_cast<std::size_t>(width);
      record.append(blanks, ' ');
      continue;
    }
    record += c;
  }
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto taken = fuzz::TakeSettingsByte(data, size);
  if (!taken) return 0;
  const unsigned selector = taken->settings;
  std::string_view input = taken->rest;
  std::string setting;
  if (selector > 0) {
    std::size_t length = (selector - 1) % 24;
    if (length > input.size()) length = input.size();
    setting.assign(input.substr(0, length));
    input.remove_prefix(length);
    // The environment holds no NUL: the setting ends at the first.
    setting.resize(setting.find('\0') == std::string::npos ? setting.size() : setting.find('\0'));
  }
  const std::int64_t width = TabWidth(selector > 0 ? &setting : nullptr);
  std::int64_t tabs = 0;
  for (char c : input) tabs += c == '\t';
  if (width > 0 && tabs > kMostBlanksPlayed / width) return 0;

  std::vector<std::string> expected;
  std::size_t start = 0;
  for (std::size_t lf; (lf = input.find('\n', start)) != std::string_view::npos; start = lf + 1) {
    expected.push_back(RecordOf(input.substr(start, lf - start), width));
  }
  const bool ends_with_line_end = start == input.size() && !input.empty();

  if (selector > 0) {
    setenv("TABSIZE", setting.c_str(), 1);
  } else {
    unsetenv("TABSIZE");
  }
  fuzz::WriteFile(kFile, input);
  static const std::string path = fuzz::PathOf(kFile);
  std::vector<std::string> records;
  bool at_end_at_once = false;
  fuzz::Run run = fuzz::Play("", [&] {
    textio::OpenUnit(kDataUnit, path);
    at_end_at_once = textio::AtEndOfFile(kDataUnit);
    do {
      records.emplace_back(textio::ReadRecord(kDataUnit));
    } while (!textio::AtEndOfFile(kDataUnit));
  });

  if (at_end_at_once != input.empty()) fuzz::Fail("the query before any read");
  if (records != expected) fuzz::Fail("the records");
  if (ends_with_line_end) {
    if (run.ended || !run.err.empty()) fuzz::Fail("a file ending in a line end must end the loop");
  } else {
    const std::string report = RuntimeError("Attempt to read past end of file") + UnitLine("READ", "1011");
    if (!run.ended || run.status != -1 || run.err != report) fuzz::Fail("the end-of-file report");
  }
  return 0;
}
