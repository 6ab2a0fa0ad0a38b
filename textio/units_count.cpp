// The count pass of the loader: records skipped a chunk at a time.
#include <cstdint>

#include "textio/arrays.h"
#include "textio/line_count.h"
#include "textio/units.h"
#include "textio/units_table.h"

namespace textio {

namespace {

// The records that end in the rest of the connection's chunk and that
// AtEndOfFile would pass without asking for the file's size: those that end
// before the largest size seen. Skips them and returns how many there were.
std::int32_t SkipRecordsBeforeSizeSeen(units::UnitConnection& connection, std::int32_t count) {
  // Every chunk but the last is full (as AtEndOfFile counts).
  const std::uint64_t base = (connection.chunks_read - 1) * connection.capacity;
  if (connection.size_seen <= base + connection.cursor + 1) return 0;
  // A record that ends at position j of the chunk has consumed base + j + 1
  // bytes; the query asks for the size from size_seen on.
  std::uint64_t limit = connection.size_seen - base - 1;
  if (limit > connection.count) limit = connection.count;
  const char* from = connection.chunk + connection.cursor;
  const char* const end = connection.chunk + limit;
  const std::size_t records = CountLineFeeds(from, end);
  // A count that would pass the largest array is left to the record-wise
  // loop, which fails where it always did.
  if (records == 0 || records > static_cast<std::size_t>(INT32_MAX - count)) return 0;
  connection.cursor = static_cast<std::size_t>(AfterLastLineFeed(from, end) - connection.chunk);
  return static_cast<std::int32_t>(records);
}

}  // namespace

std::int32_t CountRecordsToEnd(std::int32_t unit, std::int32_t count) {
  for (;;) {
    // One record at a time where a chunk ends, where the size is asked for
    // and where the count nears its limit: the failures and the queries of
    // the record-wise loop stay where they were.
    SkipRecord(unit);
    count = CountOneMoreRecord(count);
    if (AtEndOfFile(unit)) return count;
    units::UnitConnection* connection = units::Remembered(unit);
    if (connection != nullptr && connection->disk && connection->chunks_read > 0) {
      count += SkipRecordsBeforeSizeSeen(*connection, count);
    }
  }
}

}  // namespace textio
