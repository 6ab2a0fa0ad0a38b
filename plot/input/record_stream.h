// The records of a byte source, cut by textio's record rules (RecordCutter)
// from a buffer that holds a few of them at a time, so that a file of any
// size costs the buffer and the longest record, not the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plot/input/byte_source.h"
#include "textio/record_text.h"

namespace plot {

class RecordStream {
 public:
  enum class Status {
    kRecord,        // *record holds the next record
    kEnd,           // the data ended after a line end
    kUnterminated,  // the data ended inside a line: it has no line end
    kTooLong,       // a record would exceed the limit
    kReadFailed,    // reason() says why
  };

  // Records of at most `max_record` bytes; TABs kept as they are. A
  // source known to hold no more than `most_bytes` starts with a buffer
  // no larger than it needs.
  RecordStream(ByteSource& source, std::size_t max_record, std::size_t most_bytes = SIZE_MAX);

  // The next record, valid until the next call, with the read-ahead
  // promise. After anything but kRecord every further call answers the same.
  Status Next(textio::ReadAheadText* record);

  const std::string& reason() const { return reason_; }

 private:
  // Keeps the bytes not yet cut at the buffer's start and reads more after
  // them, growing the buffer when they fill it.
  bool Refill();

  ByteSource& source_;
  std::size_t max_record_;
  textio::RecordCutter cutter_{0};
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;  // without the slack
  const char* cursor_ = nullptr;
  const char* end_ = nullptr;
  bool at_end_ = false;
  Status final_ = Status::kRecord;
  std::string reason_;
};

}  // namespace plot
