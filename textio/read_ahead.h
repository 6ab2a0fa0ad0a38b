// The read-ahead promise: the bytes just after a text lie in the same
// storage and may be read, so that the record scans (textio/line_scan.h) and
// the block gatherer (textio/plain_decimal_block.h) can take whole blocks
// without stopping where the text ends. The values of those bytes are
// unspecified and no part of the text.
//
// Storage that keeps the promise is allocated with StorageWithReadAhead;
// a text in it is handed on as a ReadAheadText, whose construction states
// the promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace textio {

// How many bytes past a text's end may be read.
inline constexpr std::size_t kReadAhead = 16;

// The bytes to allocate for `capacity` bytes of text and the read-ahead
// after them; false, *storage untouched, when that is more than a size_t
// holds.
//   StorageWithReadAhead(1024, &n) -> true, n == 1040
constexpr bool StorageWithReadAhead(std::size_t capacity, std::size_t* storage) {
  if (capacity > SIZE_MAX - kReadAhead) return false;
  *storage = capacity + kReadAhead;
  return true;
}

// A text whose storage holds at least kReadAhead readable bytes after its
// end. Valid as long as the text it was made from.
class ReadAheadText {
 public:
  // The empty text, in storage of its own that keeps the promise.
  constexpr ReadAheadText() : text_(kNoText, 0) {}

  // States that `text` lies in storage with kReadAhead readable bytes after
  // it (storage sized with StorageWithReadAhead, or a record of ReadRecord,
  // textio/units.h). Nothing is checked: the caller vouches for it.
  static constexpr ReadAheadText Promised(std::string_view text) { return ReadAheadText(text); }

  constexpr std::string_view view() const { return text_; }
  constexpr const char* data() const { return text_.data(); }
  constexpr std::size_t size() const { return text_.size(); }
  constexpr char operator[](std::size_t i) const { return text_[i]; }

 private:
  explicit constexpr ReadAheadText(std::string_view text) : text_(text) {}

  static constexpr char kNoText[kReadAhead] = {};
  std::string_view text_;
};

}  // namespace textio
