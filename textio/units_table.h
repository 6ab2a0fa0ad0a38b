// The units layer's table of connections: which unit reads and writes what,
// the console connections, the tab width of the run, and the connection the
// last READ found. units_table.cpp keeps it; the records and the console
// (units_records.cpp, units_console.cpp) look connections up in it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/failure.h"
#include "textio/os/platform.h"
#include "textio/record_text.h"

namespace textio::units {

enum class Source { kFile, kStandardInput, kStandardOutput, kStandardError };

// One connected unit. Made in heap storage from the platform layer, so that
// exhausted storage is reported like every other failure instead of throwing.
struct UnitConnection {
  UnitConnection* next = nullptr;
  std::int32_t unit = 0;  // meaningful for kFile only
  Source source = Source::kFile;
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
};

// What units_table.cpp keeps. Constant-initialised: it is valid before any
// dynamic initialiser of the program runs. Changed by units_table.cpp only.
struct UnitTable {
  UnitConnection* first = nullptr;
  UnitConnection* last = nullptr;
  // The connection the last ReadRecord found for its unit: the loader reads
  // millions of records from one unit. Forgotten whenever the table changes.
  UnitConnection* last_read = nullptr;
  std::int32_t last_read_unit = 0;
  bool tab_width_known = false;
  int tab_width = kDefaultTabWidth;
};

extern constinit UnitTable table;

StatementContext On(StatementKind statement, std::int32_t unit);

// Fails with "Unconnected or illegal unit specified" for a unit number below
// kDefaultUnit.
void RejectIllegalUnit(std::int32_t unit, const StatementContext& context);

// The tab width of the run, fixed by the environment when its first
// connection is made (OpenUnit, Console); later changes of TABSIZE are not
// seen.
void FixTabWidth();

// A fresh connection with a zero-filled chunk buffer of `capacity` bytes
// and the read-ahead after it (textio/read_ahead.h; none for 0: output connections write straight
// from the caller's bytes), or nullptr when storage is exhausted.
UnitConnection* NewConnection(Source source, std::size_t capacity);

// Adds the connection at the end of the table.
void Append(UnitConnection* connection);

// Releases a connection that is in no table. Cannot fail.
void Release(UnitConnection* connection);

// The first connection of `source`, or nullptr.
UnitConnection* FindSource(Source source);

// The connection a READ takes its records from: a connected file first, then
// the console for `*` and standard input. nullptr for the units of standard
// output and standard error, which have no input connection, and for an
// unconnected unit. Fails as Console does.
UnitConnection* ForReading(std::int32_t unit, const StatementContext& context);

// The connection the end-of-file query asks about: a connected file first,
// then the console connection of the unit (made if needed); nullptr for an
// unconnected unit. Fails as Console does.
UnitConnection* ForQuery(std::int32_t unit, const StatementContext& context);

// The connection the last READ on `unit` found, or nullptr. It is also the
// one the end-of-file query looks for: both find a file first, and the
// console input for `*` and 5.
inline UnitConnection* Remembered(std::int32_t unit) {
  return table.last_read_unit == unit ? table.last_read : nullptr;
}

// The connection a READ on `unit` takes its records from, remembered for
// the next one. Fails (through `context`) for an illegal unit or a unit
// without input connection.
UnitConnection* ReadingConnection(std::int32_t unit, const StatementContext& context);

}  // namespace textio::units
