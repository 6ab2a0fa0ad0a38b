// Plain pairs of reals read by the READ on a unit, straight from the unit's
// chunk, 32 bytes at a time with SSE2 (every x86 build has it).
#include <bit>
#include <cstddef>
#include <cstdint>

#include "textio/plain_pair-sse2.h"
#include "textio/real_pair.h"
#include "textio/units_table.h"

namespace textio {

bool ReadRealPairSse2(std::int32_t unit, double& first, double& second) {
  units::UnitConnection* connection = units::Remembered(unit);
  if (connection == nullptr || connection->cursor >= connection->count) return false;
  const char* p = connection->chunk + connection->cursor;
  const std::size_t available = connection->count - connection->cursor;
  const plain_pair::Block block = plain_pair::Load(p, available);
  const unsigned valid = available >= 32 ? ~0u : (1u << available) - 1u;
  const unsigned line_feeds = block.Equal('\n') & valid;
  if (line_feeds == 0) return false;
  unsigned length = static_cast<unsigned>(std::countr_zero(line_feeds));
  if (length > 0 && p[length - 1] == '\r') --length;
  if (!plain_pair::PlainPair(p, block, length, first, second)) return false;
  connection->cursor += static_cast<std::size_t>(std::countr_zero(line_feeds)) + 1;
  return true;
}

}  // namespace textio
