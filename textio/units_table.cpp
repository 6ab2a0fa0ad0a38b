/*
 * Keeps a singly linked list of connections, through which a unit number is turned into an open
 * file or a console stream. Opening a unit drops its earlier file, opens the new one and appends
 * the connection; reading looks the unit up and remembers the result, so that repeated reads skip
 * the walk. Linking and unlinking both forget that result, because either can change which
 * connection a unit finds. A connection has to be unlinked before it is released, and lookups
 * prefer files to the console.
 */
#include "textio/units_table.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "textio/os/platform.h"
#include "textio/read_ahead.h"
#include "textio/record_text.h"
#include "textio/units.h"
#include "textio/units_console.h"
#include "textio/units_name_prompt.h"
#include "textio/units_records.h"

namespace textio {

namespace units {

constinit UnitTable table;

namespace {

constexpr std::size_t kFileChunkCapacity = 8192;

// Walks with a trailing pointer, since the list has no back links. A connection that is not in the
// list leaves the links as they were.
void Unlink(UnitConnection* connection) {
  table.last_read = nullptr;
  UnitConnection* previous = nullptr;
  for (UnitConnection* c = table.first; c != nullptr; previous = c, c = c->next) {
    if (c != connection) continue;
    if (previous == nullptr) {
      table.first = c->next;
    } else {
      previous->next = c->next;
    }
    // Removing the only connection leaves previous null, so first and last both become null, the
    // empty state Append tests for.
    if (table.last == c) table.last = previous;
    return;
  }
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

// The source test matters because a console connection keeps a unit field too, 0 unless set, which
// must not be matched as a file.
UnitConnection* FindFile(std::int32_t unit) {
  for (UnitConnection* c = table.first; c != nullptr; c = c->next) {
    if (c->source == Source::kFile && c->unit == unit) return c;
  }
  return nullptr;
}

// Only the blank counts: a TAB is part of the name.
std::string_view TrimBlanks(std::string_view name) {
  // For "  a b " first is 2 and last is 4, so three characters, "a b", remain. The result is a
  // view into the caller's text and lives no longer than it.
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

}  // namespace

StatementContext On(StatementKind statement, std::int32_t unit) {
  StatementContext context;
  context.statement = statement;
  context.unit = unit;
  return context;
}

void RejectIllegalUnit(std::int32_t unit, const StatementContext& context) {
  if (unit < kDefaultUnit) ReportFailure(Message::kUnconnectedOrIllegalUnit, context);
}

void FixTabWidth() {
  if (table.tab_width_known) return;
  std::string setting;
  if (os::GetEnvironmentVariable("TABSIZE", &setting)) table.tab_width = TabWidthFromSetting(setting);
  // Set even when TABSIZE is absent, so the environment is asked once and the width in place
  // stays.
  table.tab_width_known = true;
}

void Append(UnitConnection* connection) {
  // A new file can take over a unit that the console served: after a READ on 5 from the console,
  // opening a file on 5 must make the next READ search again.
  table.last_read = nullptr;
  if (table.last == nullptr) {
    table.first = connection;
  } else {
    table.last->next = connection;
  }
  table.last = connection;
}

// Leaves the handle open; Disconnect closes it. The destructor is called by hand because the
// object was built by placement new in platform storage.
void Release(UnitConnection* connection) {
  os::FreeStorage(connection->chunk);
  connection->~UnitConnection();
  os::FreeStorage(connection);
}

UnitConnection* NewConnection(Source source, std::size_t capacity) {
  void* storage = os::AllocateStorage(sizeof(UnitConnection));
  if (storage == nullptr) return nullptr;
  UnitConnection* connection = new (storage) UnitConnection;
  connection->source = source;
  // Returns before the null test below, which would take the absent chunk for exhausted storage.
  if (capacity == 0) return connection;
  // Records are handed out where they lie in the chunk, with the read-ahead
  // promise.
  std::size_t storage_size = 0;
  // If no storage size can be had for the capacity, chunk stays null and the failure path below
  // covers both cases.
  if (StorageWithReadAhead(capacity, &storage_size)) {
    connection->chunk = static_cast<char*>(os::AllocateStorage(storage_size));
  }
  if (connection->chunk == nullptr) {
    Release(connection);
    return nullptr;
  }
  connection->capacity = capacity;
  return connection;
}

UnitConnection* FindSource(Source source) {
  for (UnitConnection* c = table.first; c != nullptr; c = c->next) {
    if (c->source == source) return c;
  }
  return nullptr;
}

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

UnitConnection* ReadingConnection(std::int32_t unit, const StatementContext& context) {
  // The shortcut also skips the unit check and BeginStatement; a connection is remembered only
  // after the full path has succeeded for that unit.
  if (UnitConnection* remembered = Remembered(unit)) return remembered;
  RejectIllegalUnit(unit, context);
  BeginStatement(context);
  UnitConnection* connection = ForReading(unit, context);
  if (connection == nullptr) ReportFailure(Message::kUnconnectedOrIllegalUnit, context);
  // Stored after the lookup, because making a console connection on the way may go through Append,
  // which clears last_read.
  table.last_read = connection;
  table.last_read_unit = unit;
  return connection;
}

}  // namespace units

using units::Append;
using units::AskForMissingName;
using units::BeginStatement;
using units::Disconnect;
using units::FindFile;
using units::FixTabWidth;
using units::NewConnection;
using units::On;
using units::RejectIllegalUnit;
using units::Source;
using units::table;
using units::TrimBlanks;
using units::UnitConnection;

void OpenUnit(std::int32_t unit, std::string_view name) {
  const StatementContext context = On(StatementKind::kOpen, unit);
  RejectIllegalUnit(unit, context);
  BeginStatement(context);
  // A unit connected again starts afresh on its new file.
  if (UnitConnection* earlier = FindFile(unit)) {
    std::uint32_t error = 0;
    if (!Disconnect(earlier, &error)) ReportFailure(static_cast<FailureCode>(error), context);
  }

  // Declared outside the branch because name becomes a view into it and is used until the copy
  // below.
  std::string reply;
  // A leading NUL asks for a name, while an empty or all-blank name fails below.
  if (!name.empty() && name[0] == '\0') {
    reply = AskForMissingName(unit);
    name = reply;
  }
  std::string_view trimmed = TrimBlanks(name);
  if (trimmed.empty()) ReportFailure(Message::kBadFileSpecification, context);

  // The system takes the name NUL-ended, for the open only: the connection
  // keeps the handle, not the name.
  char* file_name = static_cast<char*>(os::AllocateStorage(trimmed.size() + 1));
  if (file_name == nullptr) ReportFailure(Message::kBufferAllocationFailed, context);
  std::memcpy(file_name, trimmed.data(), trimmed.size());
  file_name[trimmed.size()] = '\0';

  // Every file is opened for reading and writing, and must be writable; a
  // stream only for reading, so that the unit is never one of its writers.
  const os::Probed probed = os::Probe(file_name);
  std::uint32_t error = 0;
  os::Handle handle = probed == os::Probed::kStream ? os::OpenForReading(file_name, &error)
                                                    : os::OpenReadWrite(file_name, probed == os::Probed::kFile, &error);
  // Freed before the handle is tested, so the failure path does not leak the name.
  os::FreeStorage(file_name);
  if (handle == os::kInvalidHandle) ReportFailure(static_cast<FailureCode>(error), context);
  const bool disk = os::IsDiskFile(handle);

  UnitConnection* connection = NewConnection(Source::kFile, units::kFileChunkCapacity);
  if (connection == nullptr) {
    // No connection exists yet to own the handle, so it is closed here; the allocation failure is
    // reported whatever the close returns.
    os::Close(handle, &error);
    ReportFailure(Message::kBufferAllocationFailed, context);
  }
  connection->unit = unit;
  connection->handle = handle;
  connection->disk = disk;
  FixTabWidth();
  // Comes last, so the table never holds a file connection without its unit and handle.
  Append(connection);
}

void CloseUnit(std::int32_t unit) {
  const StatementContext context = On(StatementKind::kClose, unit);
  RejectIllegalUnit(unit, context);
  BeginStatement(context);
  UnitConnection* connection = FindFile(unit);
  // Closing an unconnected unit does nothing. Console connections stay too, as FindFile sees files
  // only.
  if (connection == nullptr) return;
  std::uint32_t error = 0;
  if (!Disconnect(connection, &error)) ReportFailure(static_cast<FailureCode>(error), context);
}

void CloseAllUnits() {
  // Disconnect unlinks the head even when its close is refused, so the loop ends and one failure
  // does not keep the rest from being released.
  while (table.first != nullptr) {
    std::uint32_t ignored = 0;
    Disconnect(table.first, &ignored);
  }
  units::ReleaseRecordBuffer();
  // A run ends here; whatever runs next reads TABSIZE afresh.
  table.tab_width_known = false;
  table.tab_width = kDefaultTabWidth;
}

}  // namespace textio
