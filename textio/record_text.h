// The text rules of a record: what the bytes of one line become (CRs
// dropped, TABs widened), and the tab width a TABSIZE setting gives. No
// state, no environment, no failure of their own: the units layer applies
// them while it cuts records, with the width it fixed for the run.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/line_scan.h"

namespace textio {

// The tab width when TABSIZE is not set.
inline constexpr int kDefaultTabWidth = 8;

// The tab width of a TABSIZE setting: an optional sign and the digits that
// follow it; 0 keeps TABs as they are. Beyond the 32-bit range the value
// saturates, so a huge negative width still leaves the default. Cannot fail.
//   "4" -> 4, "+4" -> 4, "12x" -> 12, "x" -> 0, "-" -> 0, "-0" -> 0
//   "-3", "" and texts of 20 characters or more -> 8
//   "99999999999" -> 2147483647
int TabWidthFromSetting(std::string_view setting);

// The blanks a TAB widens to in a record that already holds `length` bytes:
// up to the next multiple of `tab_width` (above 0), at least one.
//   TabBlanks(0, 8) -> 8, TabBlanks(3, 8) -> 5, TabBlanks(8, 8) -> 8
inline std::size_t TabBlanks(std::size_t length, int tab_width) {
  const std::size_t width = static_cast<std::size_t>(tab_width);
  return width - length % width;
}

// Appends to `record` the text of `part`, bytes of one line without its LF:
// every CR dropped, every TAB widened by TabBlanks (0 keeps TABs). Columns
// count from the start of `record`, so a line may come in several parts.
// `record` has size(), append(const char*, size_t) and append(size_t, char),
// as std::string has; it fails as its appends fail.
//   "a\tb\r", width 8     -> "a       b"
//   "1.5\r2.5", any width -> "1.52.5"
//   "ab", then "\tc", 4   -> "ab  c"
template <typename Record>
void AppendLineText(Record& record, std::string_view part, int tab_width) {
  const char* from = part.data();
  const char* const end = from + part.size();
  auto next = [end](const char* at, char byte) {
    const void* found = std::memchr(at, byte, static_cast<std::size_t>(end - at));
    return found == nullptr ? end : static_cast<const char*>(found);
  };
  // The next CR and the next TAB are each searched for once, so a part with
  // many of one kind costs no rescans for the other.
  const bool widen = tab_width > 0;
  const char* cr = next(from, '\r');
  const char* tab = widen ? next(from, '\t') : end;
  while (from < end) {
    const char* stop = cr < tab ? cr : tab;
    if (stop != from) record.append(from, static_cast<std::size_t>(stop - from));
    if (stop == end) return;
    from = stop + 1;
    if (stop == cr) {
      cr = next(from, '\r');
    } else {
      record.append(TabBlanks(record.size(), tab_width), ' ');
      tab = next(from, '\t');
    }
  }
}

// The records of a byte buffer cut at LF with the rules above, for a reader
// that holds the bytes itself rather than a unit. A record the rules leave
// as it is (no CR, and no TAB to widen) is handed out where it lies; any
// other is made in the cutter's own text. Either way the record keeps the
// read-ahead promise (textio/read_ahead.h), so the block-wise scans take it.
//   "1 2\n3\r 4\nrest", width 8 -> "1 2" (in place), "3 4" (made), then no LF
class RecordCutter {
 public:
  explicit RecordCutter(int tab_width) : tab_width_(tab_width) {}

  // The record that starts at *from in [*from, end), a stretch of storage
  // that keeps the read-ahead promise: true with *record and
  // *from just past its LF; false, with both untouched, when no LF is left
  // (the bytes from *from on are an incomplete line). *record is valid until
  // the next call or until the buffer changes. Fails as std::string's
  // appends fail (std::bad_alloc).
  bool Cut(const char** from, const char* end, ReadAheadText* record);

 private:
  int tab_width_;
  std::string text_;
};

}  // namespace textio
