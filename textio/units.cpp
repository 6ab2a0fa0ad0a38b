#include "textio/units.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "textio/decimal_text.h"
#include "textio/line_scan.h"
#include "textio/os/platform.h"
#include "textio/record_text.h"

namespace textio {

namespace {

constexpr std::size_t kFileChunkCapacity = 8192;
constexpr std::size_t kConsoleChunkCapacity = 256;
constexpr std::size_t kFirstRecordCapacity = 1024;
constexpr std::size_t kRecordGrowthStep = 8192;
constexpr std::size_t kNameReplyCapacity = 260;

enum class Source { kFile, kStandardInput, kStandardOutput, kStandardError };

// One connected unit. Made in heap storage from the platform layer, so that
// exhausted storage is reported like every other failure instead of throwing.
struct UnitConnection {
  UnitConnection* next = nullptr;
  std::int32_t unit = 0;  // meaningful for kFile only
  Source source = Source::kFile;
  char* file_name = nullptr;               // NUL-ended; nullptr for the console
  os::Handle handle = os::kInvalidHandle;  // kFile only: the standard streams are fetched anew
  bool disk = false;
  char* chunk = nullptr;
  std::size_t capacity = 0;
  std::size_t count = 0;
  std::size_t cursor = 0;
  std::uint64_t chunks_read = 0;
  bool at_end = false;
  // The largest size the system has reported (see AtEndOfFile).
  std::uint64_t size_seen = 0;
  std::uint32_t last_error = 0;
};

struct RecordBuffer {
  char* text = nullptr;
  std::size_t capacity = 0;
  std::size_t length = 0;
};

// The layer's state. Constant-initialised: it is valid before any dynamic
// initialiser of the program runs.
struct UnitLayer {
  UnitConnection* first = nullptr;
  UnitConnection* last = nullptr;
  // The connection the last ReadRecord found for its unit: the loader reads
  // millions of records from one unit. Forgotten whenever the table changes.
  UnitConnection* last_read = nullptr;
  std::int32_t last_read_unit = 0;
  RecordBuffer record;
  bool tab_width_known = false;
  int tab_width = kDefaultTabWidth;
};

constinit UnitLayer layer;

StatementContext On(StatementKind statement, std::int32_t unit) {
  StatementContext context;
  context.statement = statement;
  context.unit = unit;
  return context;
}

StatementContext WithoutUnitLine() {
  StatementContext context;
  context.statement = StatementKind::kInquire;
  context.no_unit_line = true;
  return context;
}

void RejectIllegalUnit(std::int32_t unit, const StatementContext& context) {
  if (unit < kDefaultUnit) ReportFailure(Message::kUnconnectedOrIllegalUnit, context);
}

// Every statement starts here: the record buffer lives from the first one
// to CloseAllUnits, which from then on is the run's cleanup.
void BeginStatement(const StatementContext& context) {
  if (layer.record.text != nullptr) return;
  AddRunCleanup(CloseAllUnits);
  // Every buffer a record may lie in has kLineScanSlack bytes more than
  // its capacity: scans read whole blocks past a record's end.
  void* text = os::AllocateStorage(kFirstRecordCapacity + kLineScanSlack);
  if (text == nullptr) ReportFailure(Message::kBufferAllocationFailed, context);
  layer.record.text = static_cast<char*>(text);
  layer.record.capacity = kFirstRecordCapacity;
  layer.record.length = 0;
}

// The tab width of the run, fixed by the environment when its first
// connection is made (OpenUnit, Console); later changes of TABSIZE are not
// seen.
void FixTabWidth() {
  if (layer.tab_width_known) return;
  std::string setting;
  if (os::GetEnvironmentVariable("TABSIZE", &setting))
    layer.tab_width = TabWidthFromSetting(setting);
  layer.tab_width_known = true;
}

void Append(UnitConnection* connection) {
  layer.last_read = nullptr;
  if (layer.last == nullptr) {
    layer.first = connection;
  } else {
    layer.last->next = connection;
  }
  layer.last = connection;
}

void Unlink(UnitConnection* connection) {
  layer.last_read = nullptr;
  UnitConnection* previous = nullptr;
  for (UnitConnection* c = layer.first; c != nullptr; previous = c, c = c->next) {
    if (c != connection) continue;
    if (previous == nullptr) {
      layer.first = c->next;
    } else {
      previous->next = c->next;
    }
    if (layer.last == c) layer.last = previous;
    return;
  }
}

void Release(UnitConnection* connection) {
  os::FreeStorage(connection->chunk);
  os::FreeStorage(connection->file_name);
  connection->~UnitConnection();
  os::FreeStorage(connection);
}

// Removes the connection from the table and releases it; a file's handle is
// closed, the standard streams never are. Returns false, with the system's
// code in *error, when the close was refused (the connection is gone all
// the same).
bool Disconnect(UnitConnection* connection, std::uint32_t* error) {
  Unlink(connection);
  bool closed = true;
  if (connection->source == Source::kFile) closed = os::Close(connection->handle, error);
  Release(connection);
  return closed;
}

// A fresh connection with a zero-filled chunk buffer of `capacity` bytes
// (none for 0: output connections write straight from the caller's bytes),
// or nullptr when storage is exhausted.
UnitConnection* NewConnection(Source source, std::size_t capacity) {
  void* storage = os::AllocateStorage(sizeof(UnitConnection));
  if (storage == nullptr) return nullptr;
  UnitConnection* connection = new (storage) UnitConnection;
  connection->source = source;
  if (capacity == 0) return connection;
  connection->chunk = static_cast<char*>(os::AllocateStorage(capacity + kLineScanSlack));
  if (connection->chunk == nullptr) {
    Release(connection);
    return nullptr;
  }
  connection->capacity = capacity;
  return connection;
}

UnitConnection* FindFile(std::int32_t unit) {
  for (UnitConnection* c = layer.first; c != nullptr; c = c->next) {
    if (c->source == Source::kFile && c->unit == unit) return c;
  }
  return nullptr;
}

UnitConnection* FindSource(Source source) {
  for (UnitConnection* c = layer.first; c != nullptr; c = c->next) {
    if (c->source == source) return c;
  }
  return nullptr;
}

// The console connection for `source`, made on first use: standard input and
// standard output together, standard error on its own.
UnitConnection* Console(Source source, const StatementContext& context) {
  if (UnitConnection* existing = FindSource(source)) return existing;
  FixTabWidth();
  if (source == Source::kStandardError) {
    UnitConnection* error = NewConnection(Source::kStandardError, 0);
    if (error == nullptr) ReportFailure(Message::kBufferAllocationFailed, context);
    Append(error);
    return error;
  }
  UnitConnection* input = NewConnection(Source::kStandardInput, kConsoleChunkCapacity);
  UnitConnection* output = NewConnection(Source::kStandardOutput, 0);
  if (input == nullptr || output == nullptr) {
    if (input != nullptr) Release(input);
    if (output != nullptr) Release(output);
    ReportFailure(Message::kBufferAllocationFailed, context);
  }
  Append(input);
  Append(output);
  return source == Source::kStandardInput ? input : output;
}

// The connection a READ takes its records from: a connected file first, then
// the console for `*` and standard input. The units of standard output and
// standard error have no input connection.
UnitConnection* ForReading(std::int32_t unit, const StatementContext& context) {
  if (UnitConnection* file = FindFile(unit)) return file;
  if (unit == kDefaultUnit || unit == kStandardInputUnit) {
    return Console(Source::kStandardInput, context);
  }
  return nullptr;
}

UnitConnection* ForQuery(std::int32_t unit, const StatementContext& context) {
  if (UnitConnection* file = FindFile(unit)) return file;
  switch (unit) {
    case kDefaultUnit:
    case kStandardInputUnit:
      return Console(Source::kStandardInput, context);
    case kStandardOutputUnit:
      return Console(Source::kStandardOutput, context);
    case kStandardErrorUnit:
      return Console(Source::kStandardError, context);
    default:
      return nullptr;
  }
}

// The name for an OPEN whose name begins with NUL: typed at the console when
// there is console input, else chosen in the system's save dialog. A failed
// read or a cancelled dialog gives an empty reply.
std::string AskForMissingName(std::int32_t unit) {
  std::string reply;
  os::Handle input = os::GetStandardHandle(os::StandardStream::kInput);
  if (input == os::kInvalidHandle) {
    os::AskFileNameInDialog(unit, "varn." + std::string(DecimalText(unit).view()), &reply);
    return reply;
  }
  std::string prompt = "QUELMAR I/O LIBRARY - file name needed for OPEN(UNIT=";
  prompt += DecimalText(unit).view();
  prompt += "? ";
  std::uint32_t ignored = 0;
  os::Write(os::GetStandardHandle(os::StandardStream::kOutput), prompt.data(), prompt.size(),
            &ignored);
  // Straight from the handle: bytes waiting in the console connection's
  // chunk are not part of the reply.
  char typed[kNameReplyCapacity];
  std::int64_t count = os::Read(input, typed, sizeof typed, &ignored);
  if (count <= 0) return reply;
  std::string_view bytes(typed, static_cast<std::size_t>(count));
  // A terminal ends the line with CR LF on one system and LF alone on
  // another; neither belongs to the name.
  reply.assign(bytes.substr(0, bytes.find_first_of("\r\n")));
  return reply;
}

// Only the blank counts: a TAB is part of the name.
std::string_view TrimBlanks(std::string_view name) {
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

// Room for `more` bytes after the current record, in whole steps: at least
// as many as the buffer already holds, so that a long record costs a number
// of reallocations (and copies) that grows with the logarithm of its length,
// not with the length. When storage is short for that, the fewest steps that
// fit are tried before the record is given up.
void MakeRoom(std::size_t more, const StatementContext& context) {
  RecordBuffer& record = layer.record;
  std::size_t needed = record.length + more;
  if (needed <= record.capacity) return;
  if (needed < record.length) ReportFailure(Message::kBufferAllocationFailed, context);
  const std::size_t fewest = (needed - record.capacity + kRecordGrowthStep - 1) / kRecordGrowthStep;
  const std::size_t held = (record.capacity + kRecordGrowthStep - 1) / kRecordGrowthStep;
  auto grow = [&](std::size_t steps) {
    if (steps > (SIZE_MAX - record.capacity) / kRecordGrowthStep) return false;
    std::size_t capacity = record.capacity + steps * kRecordGrowthStep;
    if (capacity > SIZE_MAX - kLineScanSlack) return false;
    void* text = os::ReallocateStorage(record.text, capacity + kLineScanSlack);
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

  std::size_t size() const { return layer.record.length; }

  void append(const char* bytes, std::size_t count) {
    MakeRoom(count, context_);
    std::memcpy(layer.record.text + layer.record.length, bytes, count);
    layer.record.length += count;
  }

  void append(std::size_t count, char byte) {
    MakeRoom(count, context_);
    std::memset(layer.record.text + layer.record.length, byte, count);
    layer.record.length += count;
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
    connection.last_error = error;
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

// The connection the last READ on `unit` found, or nullptr. It is also the
// one the end-of-file query looks for: both find a file first, and the
// console input for `*` and 5.
UnitConnection* Remembered(std::int32_t unit) {
  return layer.last_read_unit == unit ? layer.last_read : nullptr;
}

// The connection a READ on `unit` takes its records from, remembered for
// the next one.
UnitConnection* ReadingConnection(std::int32_t unit, const StatementContext& context) {
  if (UnitConnection* remembered = Remembered(unit)) return remembered;
  RejectIllegalUnit(unit, context);
  BeginStatement(context);
  UnitConnection* connection = ForReading(unit, context);
  if (connection == nullptr) ReportFailure(Message::kUnconnectedOrIllegalUnit, context);
  layer.last_read = connection;
  layer.last_read_unit = unit;
  return connection;
}

// ReadRecord for every record that is not handed out in place: the record
// gathered into the record buffer.
[[gnu::noinline]] std::string_view GatherRecord(std::int32_t unit) {
  const StatementContext context = On(StatementKind::kRead, unit);
  UnitConnection* connection = ReadingConnection(unit, context);
  layer.record.length = 0;
  for (;;) {
    if (connection->cursor == connection->count && !Refill(*connection, context)) {
      ReportFailure(Message::kReadPastEndOfFile, context);
    }
    const char* from = connection->chunk + connection->cursor;
    const char* end = connection->chunk + connection->count;
    const char* line_end = Next(from, end, '\n');
    RecordBeingCut record(context);
    AppendLineText(record, {from, static_cast<std::size_t>(line_end - from)}, layer.tab_width);
    if (line_end != end) {
      connection->cursor = static_cast<std::size_t>(line_end - connection->chunk) + 1;
      return {layer.record.text, layer.record.length};
    }
    connection->cursor = connection->count;
  }
}

}  // namespace

void OpenUnit(std::int32_t unit, std::string_view name) {
  const StatementContext context = On(StatementKind::kOpen, unit);
  RejectIllegalUnit(unit, context);
  BeginStatement(context);
  // A unit connected again starts afresh on its new file.
  if (UnitConnection* earlier = FindFile(unit)) {
    std::uint32_t error = 0;
    if (!Disconnect(earlier, &error)) ReportFailure(static_cast<FailureCode>(error), context);
  }

  std::string reply;
  if (!name.empty() && name[0] == '\0') {
    reply = AskForMissingName(unit);
    name = reply;
  }
  std::string_view trimmed = TrimBlanks(name);
  if (trimmed.empty()) ReportFailure(Message::kBadFileSpecification, context);

  char* file_name = static_cast<char*>(os::AllocateStorage(trimmed.size() + 1));
  if (file_name == nullptr) ReportFailure(Message::kBufferAllocationFailed, context);
  std::memcpy(file_name, trimmed.data(), trimmed.size());
  file_name[trimmed.size()] = '\0';

  // Every file is opened for reading and writing, and must be writable; a
  // stream only for reading, so that the unit is never one of its writers.
  const os::Probed probed = os::Probe(file_name);
  std::uint32_t error = 0;
  os::Handle handle = probed == os::Probed::kStream
                          ? os::OpenForReading(file_name, &error)
                          : os::OpenReadWrite(file_name, probed == os::Probed::kFile, &error);
  if (handle == os::kInvalidHandle) {
    os::FreeStorage(file_name);
    ReportFailure(static_cast<FailureCode>(error), context);
  }
  const bool disk = os::IsDiskFile(handle);

  UnitConnection* connection = NewConnection(Source::kFile, kFileChunkCapacity);
  if (connection == nullptr) {
    os::Close(handle, &error);
    os::FreeStorage(file_name);
    ReportFailure(Message::kBufferAllocationFailed, context);
  }
  connection->unit = unit;
  connection->file_name = file_name;
  connection->handle = handle;
  connection->disk = disk;
  FixTabWidth();
  Append(connection);
}

void CloseUnit(std::int32_t unit) {
  const StatementContext context = On(StatementKind::kClose, unit);
  RejectIllegalUnit(unit, context);
  BeginStatement(context);
  UnitConnection* connection = FindFile(unit);
  if (connection == nullptr) return;
  std::uint32_t error = 0;
  if (!Disconnect(connection, &error)) ReportFailure(static_cast<FailureCode>(error), context);
}

std::string_view ReadRecord(std::int32_t unit) {
  // Most records lie whole in the chunk and hold no byte to drop or widen
  // but a CR before their LF: they are handed out where they lie, by a path
  // kept small enough to cost little more than the scan.
  UnitConnection* connection = Remembered(unit);
  if (connection != nullptr && connection->cursor < connection->count) {
    const char* from = connection->chunk + connection->cursor;
    const char* end = connection->chunk + connection->count;
    const char* stop = FindLineByte(from, end, layer.tab_width > 0);
    const char* line_end = stop;
    if (stop != end && *stop == '\r' && stop + 1 != end && stop[1] == '\n') line_end = stop + 1;
    if (line_end != end && *line_end == '\n') {
      connection->cursor = static_cast<std::size_t>(line_end - connection->chunk) + 1;
      return {from, static_cast<std::size_t>(stop - from)};
    }
  }
  return GatherRecord(unit);
}

void SkipRecord(std::int32_t unit) {
  UnitConnection* connection = Remembered(unit);
  if (connection == nullptr) connection = ReadingConnection(unit, On(StatementKind::kRead, unit));
  for (;;) {
    if (connection->cursor == connection->count &&
        !Refill(*connection, On(StatementKind::kRead, unit))) {
      ReportFailure(Message::kReadPastEndOfFile, On(StatementKind::kRead, unit));
    }
    const char* end = connection->chunk + connection->count;
    const char* line_end = Next(connection->chunk + connection->cursor, end, '\n');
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
    RejectIllegalUnit(unit, context);
    BeginStatement(context);
    connection = ForQuery(unit, context);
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

void WriteToConsole(std::string_view bytes) {
  const StatementContext context = On(StatementKind::kWrite, kDefaultUnit);
  BeginStatement(context);
  UnitConnection* connection = Console(Source::kStandardOutput, context);
  std::uint32_t error = 0;
  os::Handle handle = os::GetStandardHandle(os::StandardStream::kOutput);
  if (!os::Write(handle, bytes.data(), bytes.size(), &error)) {
    connection->last_error = error;
    ReportFailure(static_cast<FailureCode>(error), context);
  }
}

void CloseAllUnits() {
  while (layer.first != nullptr) {
    std::uint32_t ignored = 0;
    Disconnect(layer.first, &ignored);
  }
  os::FreeStorage(layer.record.text);
  layer.record = RecordBuffer{};
  // A run ends here; whatever runs next reads TABSIZE afresh.
  layer.tab_width_known = false;
  layer.tab_width = kDefaultTabWidth;
}

}  // namespace textio
