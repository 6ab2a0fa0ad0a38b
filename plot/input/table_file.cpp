/*
 * Turns the text of --columns into column choices, tells whether bytes are a table, and reads them
 * into a Table. The check and the reading both settle one encoding, then give the bytes to a new
 * Scan for each delimiter; the column choices reach it in TableSettings. Reading starts with the
 * same detecting pass, and the first delimiter to pass it decides the result, even when that is a
 * failure. Only when none passes are the delimiters all read and their results compared.
 */
#include "plot/input/table_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plot/base/output_text.h"
#include "plot/input/column_names.h"
#include "plot/input/table_scan.h"

namespace plot {

namespace {

using table_detail::Outcome;
using table_detail::Pass;
using table_detail::Scan;

// Tried in this order: a tab or a semicolon in a field is rarer than a comma.
constexpr char kDelimiters[] = {'\t', ';', ','};

constexpr int kMaxColumnNumber = 100000;

// The file's one encoding, decided on its first lines: the title, the
// header, the units and the first rows' texts.
Encoding TableEncoding(std::string_view bytes, Encoding requested) {
  constexpr std::size_t kSampleBytes = 65536;
  std::string_view sample = bytes.substr(0, kSampleBytes);
  if (sample.size() < bytes.size()) {
    const std::size_t line_end = sample.rfind('\n');
    // Ending the sample after a whole line keeps the cut from splitting a character of several
    // bytes. A sample without a line feed stays cut at 65536 bytes.
    if (line_end != std::string_view::npos) sample = sample.substr(0, line_end + 1);
  }
  return ResolveEncoding(requested, sample);
}

}  // namespace

Expected<Columns> ParseColumns(std::string_view text) {
  const std::string usage = "--columns needs two columns, H then Q, or three, H, Q and U, as header names or field "
                            "numbers (H,Q or 1,2,4), not ";
  std::vector<std::string_view> items;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    // At the last item comma is npos, and substr stops at the end of the text. "H," gives "H" and
    // an empty item, which is refused below.
    items.push_back(table_detail::Trimmed(text.substr(from, comma - from), ','));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  if (items.size() < 2 || items.size() > 3) return Failure{0, usage + Quoted(text)};
  Columns parsed;
  if (items.size() == 3) parsed.u.emplace();
  // These point into parsed, so u has to be filled before its address is taken. The null is never
  // reached, as the loop stops at two items then.
  ColumnChoice* choices[] = {&parsed.h, &parsed.q, parsed.u ? &*parsed.u : nullptr};
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::string_view item = items[k];
    if (item.empty()) {
      return Failure{0, usage + Quoted(text)};
    }
    if (item.find_first_not_of("0123456789") == std::string_view::npos) {
      const std::size_t significant = item.find_first_not_of('0');
      const std::string_view digits = significant == std::string_view::npos ? "0" : item.substr(significant);
      // The length is tested first, so stoi never meets a number too large for an int. Leading
      // zeros are already gone: "007" is field 7, "000" becomes "0" and is refused.
      if (digits == "0" || digits.size() > 6 || std::stoi(std::string(digits)) > kMaxColumnNumber) {
        return Failure{
            0, "--columns takes field numbers from 1 to " + std::to_string(kMaxColumnNumber) + ", not " + Quoted(item)};
      }
      choices[k]->number = std::stoi(std::string(digits));
    } else {
      choices[k]->name = std::string(item);
    }
  }
  // A name and a number never match here, since only a header can tell whether they mean one
  // field.
  const auto same = [](const ColumnChoice& x, const ColumnChoice& y) {
    return x.number > 0 ? x.number == y.number : y.number == 0 && NameKey(x.name) == NameKey(y.name);
  };
  if (same(parsed.h, parsed.q) || (parsed.u && (same(parsed.h, *parsed.u) || same(parsed.q, *parsed.u)))) {
    return Failure{0, "--columns names the same column twice: " + Quoted(text)};
  }
  return parsed;
}

const char* ColumnKindName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kEmpty:
      return "empty";
    case ColumnKind::kNumber:
      return "number";
    case ColumnKind::kDate:
      return "date";
    case ColumnKind::kText:
      break;
  }
  return "text";
}

bool LooksLikeTable(std::string_view bytes, const TableSettings& settings) {
  bytes = WithoutBom(bytes);
  const Encoding encoding = TableEncoding(bytes, settings.encoding);
  for (char delimiter : kDelimiters) {
    // A detecting pass writes to neither pointer, so both may be null.
    if (Scan(bytes, delimiter, settings, encoding).Run(Pass::kDetect, nullptr, nullptr) == Outcome::kTable) return true;
  }
  return false;
}

Expected<Table> ParseTable(std::string_view bytes, const TableSettings& settings) {
  bytes = WithoutBom(bytes);
  const Encoding encoding = TableEncoding(bytes, settings.encoding);
  for (char delimiter : kDelimiters) {
    if (Scan(bytes, delimiter, settings, encoding).Run(Pass::kDetect, nullptr, nullptr) == Outcome::kTable) {
      Failure found;
      Table table;
      if (Scan(bytes, delimiter, settings, encoding).Run(Pass::kRead, &table, &found) == Outcome::kTable) return table;
      return found;
    }
  }
  // A table that does not look like one (read with --csv): the delimiter
  // that reads the most gaugings, and when none reads any, the problem
  // found with the one the file holds most often.
  Table best;
  std::size_t most_gaugings = 0;
  Failure commonest_problem;
  // Starting below zero lets the first failure be kept even when its delimiter occurs nowhere.
  // With no tab, one semicolon and three commas, all failing, the comma's problem is the one left.
  std::ptrdiff_t most_often = -1;
  for (char delimiter : kDelimiters) {
    Table read;
    Failure found;
    if (Scan(bytes, delimiter, settings, encoding).Run(Pass::kRead, &read, &found) == Outcome::kTable) {
      // On a tie the delimiter tried earlier stays.
      if (read.gaugings.h.size() > most_gaugings) {
        most_gaugings = read.gaugings.h.size();
        best = std::move(read);
      }
      continue;
    }
    const std::ptrdiff_t occurrences = std::count(bytes.begin(), bytes.end(), delimiter);
    if (occurrences > most_often) {
      most_often = occurrences;
      commonest_problem = std::move(found);
    }
  }
  if (most_gaugings > 0) return best;
  if (most_often == 0) return Failure{0, "no line holds fields separated by tabs, semicolons or commas"};
  return commonest_problem;
}

}  // namespace plot
