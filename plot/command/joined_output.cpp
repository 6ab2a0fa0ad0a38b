/*
 * Collects the results of several FILEs and hands them over as one document. Add appends text and
 * JSON at once but keeps each CSV output whole, because the joined header is known only when the
 * last FILE is in. Take then either strings the rows together under one shared header or rewrites
 * every row to the union of the columns. Fields pass through as written, quotes included, so
 * nothing has to be quoted again.
 */
#include "plot/command/joined_output.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace plot {
namespace {

// The fields of one CSV record starting at `at` in `text`, as written (a
// quoted field keeps its quotes); `at` is left after the record's line end.
// A quoted field may hold commas and line ends.
std::vector<std::string_view> NextRecord(std::string_view text, std::size_t& at) {
  std::vector<std::string_view> fields;
  std::size_t start = at;
  bool quoted = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // A doubled quote inside a quoted field flips the state twice, so it ends as it was and the
    // commas after it still belong to the field.
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == '\n')) {
      fields.push_back(text.substr(start, at - start));
      start = at + 1;
      if (c == '\n') {
        // The return skips the loop's own increment; left on the line end, the next call would
        // read an empty record.
        ++at;
        return fields;
      }
    }
  }
  if (start < text.size()) fields.push_back(text.substr(start));
  return fields;
}

std::vector<std::string> HeaderColumns(const std::string& text, std::size_t rows) {
  std::size_t at = 0;
  const std::vector<std::string_view> fields = NextRecord(std::string_view(text).substr(0, rows), at);
  return {fields.begin(), fields.end()};
}

void AppendJoined(std::string& out, const std::vector<std::string>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += ',';
    out += columns[i];
  }
  out += '\n';
}

}  // namespace

// CSV results without a line end have no row to give and are dropped. The header is cut at the
// first line end, quoted or not, so a column name must not contain one.
void JoinedOutput::Add(std::string&& results) {
  if (format_ == Format::kCsv) {
    const std::size_t header_end = results.find('\n');
    if (header_end == std::string::npos) return;
    pieces_.push_back({std::move(results), header_end + 1});
    return;
  }
  if (format_ == Format::kText && !text_.empty()) text_ += '\n';
  text_ += results;
}

std::string JoinedOutput::Take() {
  if (format_ != Format::kCsv) return std::move(text_);
  if (pieces_.empty()) return {};
  const auto header_of = [](const CsvPiece& piece) { return std::string_view(piece.text).substr(0, piece.rows); };
  const bool one_header = std::all_of(pieces_.begin(), pieces_.end(),
                                      [&](const CsvPiece& piece) { return header_of(piece) == header_of(pieces_[0]); });
  std::string out;
  if (one_header) {
    out = std::move(pieces_[0].text);
    for (std::size_t k = 1; k < pieces_.size(); ++k) out.append(pieces_[k].text, pieces_[k].rows, std::string::npos);
    pieces_.clear();
    return out;
  }

  std::vector<std::vector<std::string>> headers;
  for (const CsvPiece& piece : pieces_) headers.push_back(HeaderColumns(piece.text, piece.rows));
  const std::vector<std::string> columns = UnionOfColumns(headers);
  AppendJoined(out, columns);
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    const std::string_view text = pieces_[k].text;
    // Where each of the FILE's columns goes in the joined row.
    std::vector<std::size_t> place;
    for (const std::string& name : headers[k]) {
      place.push_back(static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin()));
    }
    // These views point into pieces_, which therefore must stay until every row is written.
    std::vector<std::string_view> row(columns.size());
    for (std::size_t at = pieces_[k].rows; at < text.size();) {
      const std::vector<std::string_view> fields = NextRecord(text, at);
      // Clears the record before, so that columns this FILE lacks come out empty: under h,x a FILE
      // with h alone turns its row b into "b,".
      std::fill(row.begin(), row.end(), std::string_view());
      for (std::size_t i = 0; i < fields.size() && i < place.size(); ++i) row[place[i]] = fields[i];
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) out += ',';
        out += row[i];
      }
      out += '\n';
    }
  }
  pieces_.clear();
  return out;
}

// Matching only moves forward through joined, from j on. With a,b,d joined, the header a,c,d takes
// a, holds c back, and at d first copies the skipped b, then c, then d: a,b,c,d.
std::vector<std::string> UnionOfColumns(const std::vector<std::vector<std::string>>& headers) {
  std::vector<std::string> joined;
  for (const std::vector<std::string>& header : headers) {
    // A column not yet joined goes after the joined ones that precede the
    // next column both lists share.
    std::vector<std::string> merged;
    std::vector<std::string> pending;
    std::size_t j = 0;
    for (const std::string& name : header) {
      const auto from = joined.begin() + static_cast<std::ptrdiff_t>(j);
      const auto found = std::find(from, joined.end(), name);
      if (found == joined.end()) {
        pending.push_back(name);
        continue;
      }
      merged.insert(merged.end(), from, found);
      merged.insert(merged.end(), pending.begin(), pending.end());
      pending.clear();
      merged.push_back(name);
      j = static_cast<std::size_t>(found - joined.begin()) + 1;
    }
    // Here no shared column follows any more: the rest of joined goes before the header's own, so
    // a,b and a,c give a,b,c.
    merged.insert(merged.end(), joined.begin() + static_cast<std::ptrdiff_t>(j), joined.end());
    merged.insert(merged.end(), pending.begin(), pending.end());
    joined = std::move(merged);
  }
  return joined;
}

}  // namespace plot
