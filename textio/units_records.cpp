#include "textio/units_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/line_scan.h"
#include "textio/os/platform.h"
#include "textio/os/processor.h"
#include "textio/read_ahead.h"
#include "textio/record_text.h"
#include "textio/units.h"
#include "textio/units_table.h"

namespace textio {

namespace units {

namespace {

constexpr std::size_t kFirstRecordCapacity = 1024;
constexpr std::size_t kRecordGrowthStep = 8192;

// What this file keeps: the buffer that records are gathered in.
// Constant-initialised; released by CloseAllUnits.
struct RecordBuffer {
  char* text = nullptr;
  std::size_t capacity = 0;
  std::size_t length = 0;
};

constinit RecordBuffer record_buffer;

// Room for `more` bytes after the current record, in whole steps: at least
// as many as the buffer already holds, so that a long record costs a number
// of reallocations (and copies) that grows with the logarithm of its length,
// not with the length. When storage is short for that, the fewest steps that
// fit are tried before the record is given up.
void MakeRoom(std::size_t more, const StatementContext& context) {
  RecordBuffer& record = record_buffer;
  std::size_t needed = record.length + more;
  if (needed <= record.capacity) return;
  if (needed < record.length) ReportFailure(Message::kBufferAllocationFailed, context);
  const std::size_t fewest = (needed - record.capacity + kRecordGrowthStep - 1) / kRecordGrowthStep;
  const std::size_t held = (record.capacity + kRecordGrowthStep - 1) / kRecordGrowthStep;
  auto grow = [&](std::size_t steps) {
    if (steps > (SIZE_MAX - record.capacity) / kRecordGrowthStep) return false;
    std::size_t capacity = record.capacity + steps * kRecordGrowthStep;
    std::size_t storage_size = 0;
    if (!StorageWithReadAhead(capacity, &storage_size)) return false;
    void* text = os::ReallocateStorage(record.text, storage_size);
    if (text == nullptr) return false;
    record.text = static_cast<char*>(text);
    record.capacity = capacity;
    return true;
  };
  if (held > fewest && grow(held)) return;
  if (!grow(fewest)) ReportFailure(Message::kBufferAllocationFailed, context);
}

// The record buffer as AppendLineText (textio/record_text.h) fills it, with
// the appends of a std::string: it grows through MakeRoom, which ends the run
// when storage is exhausted.
class RecordBeingCut {
 public:
  explicit RecordBeingCut(const StatementContext& context) : context_(context) {}

  std::size_t size() const { return record_buffer.length; }

  void append(const char* bytes, std::size_t count) {
    MakeRoom(count, context_);
    std::memcpy(record_buffer.text + record_buffer.length, bytes, count);
    record_buffer.length += count;
  }

  void append(std::size_t count, char byte) {
    MakeRoom(count, context_);
    std::memset(record_buffer.text + record_buffer.length, byte, count);
    record_buffer.length += count;
  }

 private:
  const StatementContext& context_;
};

// Position of the next `byte` in [from, end), or end.
const char* Next(const char* from, const char* end, char byte) {
  const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
  return found == nullptr ? end : static_cast<const char*>(found);
}

// One read of up to the chunk's capacity. Returns false when it delivered
// nothing, which marks the connection at its end.
//
// A refused console read is the end of the input: that is how a closed or
// missing standard input, or a pipe whose writer has gone, shows itself on
// some systems. A refused file read is the system's failure.
bool Refill(UnitConnection& connection, const StatementContext& context) {
  const bool file = connection.source == Source::kFile;
  os::Handle handle = file ? connection.handle : os::GetStandardHandle(os::StandardStream::kInput);
  std::uint32_t error = 0;
  std::int64_t count = os::Read(handle, connection.chunk, connection.capacity, &error);
  if (count < 0) {
    if (file) ReportFailure(static_cast<FailureCode>(error), context);
    count = 0;
  }
  connection.count = static_cast<std::size_t>(count);
  connection.cursor = 0;
  if (count == 0) {
    connection.at_end = true;
    return false;
  }
  ++connection.chunks_read;
  return true;
}

// ReadRecord for every record that is not handed out in place: the record
// gathered into the record buffer.
[[gnu::noinline]] std::string_view GatherRecord(std::int32_t unit) {
  const StatementContext context = On(StatementKind::kRead, unit);
  UnitConnection* connection = ReadingConnection(unit, context);
  record_buffer.length = 0;
  for (;;) {
    if (connection->cursor == connection->count && !Refill(*connection, context)) {
      ReportFailure(Message::kReadPastEndOfFile, context);
    }
    const char* from = connection->chunk + connection->cursor;
    const char* end = connection->chunk + connection->count;
    const char* line_end = Next(from, end, '\n');
    RecordBeingCut record(context);
    AppendLineText(record, {from, static_cast<std::size_t>(line_end - from)}, table.tab_width);
    if (line_end != end) {
      connection->cursor = static_cast<std::size_t>(line_end - connection->chunk) + 1;
      return {record_buffer.text, record_buffer.length};
    }
    connection->cursor = connection->count;
  }
}

}  // namespace

void BeginStatement(const StatementContext& context) {
  if (record_buffer.text != nullptr) return;
  AddRunCleanup(CloseAllUnits);
  // Every buffer a record may lie in keeps the read-ahead promise: scans
  // read whole blocks past a record's end.
  void* text = os::AllocateStorage(kFirstRecordCapacity + kReadAhead);
  if (text == nullptr) ReportFailure(Message::kBufferAllocationFailed, context);
  record_buffer.text = static_cast<char*>(text);
  record_buffer.capacity = kFirstRecordCapacity;
  record_buffer.length = 0;
}

void ReleaseRecordBuffer() {
  os::FreeStorage(record_buffer.text);
  record_buffer = RecordBuffer{};
}

}  // namespace units

using units::On;
using units::Remembered;
using units::table;
using units::UnitConnection;

std::string_view ReadRecordByRules(std::int32_t unit) { return units::GatherRecord(unit); }

std::string_view ReadRecord(std::int32_t unit) {
  // Most records lie whole in the chunk and hold no byte to drop or widen
  // but a CR before their LF: they are handed out where they lie, by a path
  // kept small enough to cost little more than the scan. The portable build
  // gathers every record.
  UnitConnection* connection = Remembered(unit);
  if (os::kQuickPaths && connection != nullptr && connection->cursor < connection->count) {
    const char* from = connection->chunk + connection->cursor;
    const char* end = connection->chunk + connection->count;
    const char* stop = FindLineByte(from, end, table.tab_width > 0);
    const char* line_end = stop;
    if (stop != end && *stop == '\r' && stop + 1 != end && stop[1] == '\n') line_end = stop + 1;
    if (line_end != end && *line_end == '\n') {
      connection->cursor = static_cast<std::size_t>(line_end - connection->chunk) + 1;
      return {from, static_cast<std::size_t>(stop - from)};
    }
  }
  return units::GatherRecord(unit);
}

void SkipRecord(std::int32_t unit) {
  UnitConnection* connection = Remembered(unit);
  if (connection == nullptr) {
    connection = units::ReadingConnection(unit, On(StatementKind::kRead, unit));
  }
  for (;;) {
    if (connection->cursor == connection->count && !units::Refill(*connection, On(StatementKind::kRead, unit))) {
      ReportFailure(Message::kReadPastEndOfFile, On(StatementKind::kRead, unit));
    }
    const char* end = connection->chunk + connection->count;
    const char* line_end = units::Next(connection->chunk + connection->cursor, end, '\n');
    if (line_end != end) {
      connection->cursor = static_cast<std::size_t>(line_end - connection->chunk) + 1;
      return;
    }
    connection->cursor = connection->count;
  }
}

bool AtEndOfFile(std::int32_t unit) {
  UnitConnection* connection = Remembered(unit);
  if (connection == nullptr) {
    const StatementContext context = WithoutUnitLine();
    units::RejectIllegalUnit(unit, context);
    units::BeginStatement(context);
    connection = units::ForQuery(unit, context);
    if (connection == nullptr) ReportFailure(Message::kUnconnectedOrIllegalUnit, context);
  }
  if (connection->at_end) return true;

  // Every chunk but the last is full, so this is the count of bytes that
  // records have consumed.
  std::uint64_t consumed = 0;
  if (connection->chunks_read > 0) {
    consumed = (connection->chunks_read - 1) * connection->capacity + connection->cursor;
  }
  // The size is asked for only once the records have consumed the largest
  // size seen so far: asking at every query, that is for every record of the
  // counting pass, makes the pass about five times slower. The price: a file
  // that another process truncates during the pass is read on to its real
  // end, where the next read fails with end of file; a fresh size at every
  // query would have ended the count once the records had consumed the new
  // size.
  if (consumed < connection->size_seen) return false;
  std::uint64_t size = connection->disk ? os::FileSize(connection->handle) : 0;
  if (size > connection->size_seen) connection->size_seen = size;
  return consumed >= size;
}

}  // namespace textio
