// A table's bytes cut into records and fields, as spreadsheets write them:
// fields split at the delimiter, blanks around them (a tab too, where tabs
// do not separate fields) not part of the value, quotes taken off.
//
//   a;"b;c";"say ""hi"""      -> a | b;c | say "hi"
//   "two\nlines";2            -> one record of two fields, on lines 1 and 2
//
// Internal to the table reader (plot/input/table_file.h is its interface).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plot::table_detail {

inline bool IsBlank(char c, char delimiter) { return c == ' ' || (c == '\t' && delimiter != '\t'); }

inline std::string_view Trimmed(std::string_view text, char delimiter) {
  while (!text.empty() && IsBlank(text.front(), delimiter)) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back(), delimiter)) text.remove_suffix(1);
  return text;
}

// The records of a table one at a time: fields split at the delimiter,
// quotes taken off (a doubled quote inside stands for one), a quoted field
// may run over line ends. A line ends at LF, CR LF or a lone CR.
class Records {
 public:
  Records(std::string_view bytes, char delimiter) : bytes_(bytes), delimiter_(delimiter) {}

  // False at the end of the bytes, and at a quote that is never closed
  // (unclosed() then says so, line() where the record began).
  bool Next() {
    if (at_ >= bytes_.size()) return false;
    line_ = next_line_;
    // A byte order mark where a line starts: tables joined with cat, or
    // one saved after blank lines.
    if (bytes_.substr(at_, 3) == "\xEF\xBB\xBF") at_ += 3;
    const std::size_t start = at_;
    count_ = 0;
    for (;;) {
      std::string& field = NewField();
      std::size_t i = at_;
      while (i < bytes_.size() && IsBlank(bytes_[i], delimiter_)) ++i;
      if (i < bytes_.size() && bytes_[i] == '"') {
        for (++i;;) {
          const std::size_t quote = bytes_.find('"', i);
          if (quote == std::string_view::npos) {
            unclosed_ = true;
            at_ = bytes_.size();
            return false;
          }
          CountLineEnds(i, quote);
          field.append(bytes_.substr(i, quote - i));
          i = quote + 1;
          if (i < bytes_.size() && bytes_[i] == '"') {
            field += '"';
            ++i;
          } else {
            break;
          }
        }
      }
      // What follows a closing quote up to the separator stays in the field.
      std::size_t end = i;
      while (end < bytes_.size() && bytes_[end] != delimiter_ && bytes_[end] != '\n' && bytes_[end] != '\r') ++end;
      field.append(bytes_.substr(i, end - i));
      if (end < bytes_.size() && bytes_[end] == delimiter_) {
        at_ = end + 1;
        continue;
      }
      text_ = bytes_.substr(start, end - start);
      if (end < bytes_.size()) {
        if (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n') ++end;
        ++end;
        ++next_line_;
      }
      at_ = end;
      return true;
    }
  }

  std::size_t count() const { return count_; }
  const std::string& field(std::size_t i) const { return fields_[i]; }
  int line() const { return line_; }
  std::string_view text() const { return text_; }
  bool unclosed() const { return unclosed_; }

  // No field holds more than blanks: an empty line, or ";;;" from a
  // spreadsheet's empty row.
  bool Blank() const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (!Trimmed(fields_[i], delimiter_).empty()) return false;
    }
    return true;
  }

  std::vector<std::string> Fields() const {
    return std::vector<std::string>(fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(count_));
  }

 private:
  // The field strings are kept from record to record, so that reading costs
  // no allocation once they have grown.
  std::string& NewField() {
    if (count_ == fields_.size()) fields_.emplace_back();
    std::string& field = fields_[count_++];
    field.clear();
    return field;
  }

  void CountLineEnds(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      if (bytes_[k] == '\n' || (bytes_[k] == '\r' && (k + 1 == to || bytes_[k + 1] != '\n'))) ++next_line_;
    }
  }

  std::string_view bytes_;
  char delimiter_;
  std::size_t at_ = 0;
  int next_line_ = 1;
  std::vector<std::string> fields_;
  std::size_t count_ = 0;
  int line_ = 0;
  std::string_view text_;
  bool unclosed_ = false;
};

}  // namespace plot::table_detail
