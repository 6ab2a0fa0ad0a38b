// Plain decimals for processors without SSE2: every value is declined, and
// the byte-by-byte gathering takes it (plain_decimal_block-sse2.cpp).
#include "textio/plain_decimal_block.h"

namespace textio {

bool GatherPlainDecimalBlock(const char*, std::size_t, PlainDecimal*, std::size_t*) {
  return false;
}

}  // namespace textio
