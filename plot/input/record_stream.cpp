/*
 * Cuts a byte source into records held in one buffer, refilled when no whole line is left in it.
 * The unfinished line is moved to the front before more is read behind it. The first status other
 * than a record is kept and returned by every later call.
 */
#include "plot/input/record_stream.h"

#include <algorithm>
#include <cstring>

#include "textio/line_scan.h"

namespace plot {

namespace {

// Large enough that a read costs little per record, small enough to stay in
// the processor's caches.
constexpr std::size_t kFirstCapacity = std::size_t{1} << 20;

}  // namespace

RecordStream::RecordStream(ByteSource& source, std::size_t max_record, std::size_t most_bytes)
    : source_(source),
      max_record_(max_record),
      capacity_(std::max<std::size_t>(1, std::min(kFirstCapacity, most_bytes))) {
  buffer_.reset(new char[capacity_ + textio::kReadAhead]());
  cursor_ = end_ = buffer_.get();
}

RecordStream::Status RecordStream::Next(textio::ReadAheadText* record) {
  if (final_ != Status::kRecord) return final_;
  for (;;) {
    if (cutter_.Cut(&cursor_, end_, record)) {
      return record->size() <= max_record_ ? Status::kRecord : final_ = Status::kTooLong;
    }
    const std::size_t pending = static_cast<std::size_t>(end_ - cursor_);
    if (at_end_) return final_ = pending == 0 ? Status::kEnd : Status::kUnterminated;
    // Checked before refilling, so a full buffer holds at most `max_record_` bytes and the growth
    // to at most `max_record_ + 1` always adds room.
    if (pending > max_record_) return final_ = Status::kTooLong;
    if (!Refill()) return final_ = Status::kReadFailed;
  }
}

bool RecordStream::Refill() {
  const std::size_t pending = static_cast<std::size_t>(end_ - cursor_);
  if (pending == capacity_) {
    // One line fills the buffer: twice the room, up to just past the limit.
    const std::size_t grown = std::min(capacity_ * 2, max_record_ + 1);
    std::unique_ptr<char[]> larger(new char[grown + textio::kReadAhead]());
    std::memcpy(larger.get(), cursor_, pending);
    buffer_ = std::move(larger);
    capacity_ = grown;
  } else if (cursor_ != buffer_.get()) {
    std::memmove(buffer_.get(), cursor_, pending);
  }
  cursor_ = buffer_.get();
  end_ = cursor_ + pending;
  // There is always room here; a request for zero bytes could return 0 and be taken for the end of
  // the source.
  Expected<std::size_t> got = source_.Read(buffer_.get() + pending, capacity_ - pending);
  if (!got) {
    reason_ = std::move(got).failure().reason;
    return false;
  }
  if (*got == 0) at_end_ = true;
  end_ += *got;
  return true;
}

}  // namespace plot
