// Plain decimals gathered 16 bytes at a time with SSE2 (every x86 build has
// it): one compare classifies the whole block. The portable form
// (plain_decimal_block-portable.cpp) does the same in two 64-bit words.
#include <emmintrin.h>

#include "textio/plain_decimal_block.h"
#include "textio/plain_decimal_block_digits.h"

namespace textio {

bool GatherPlainDecimalBlockSse2(const char* from, std::size_t available, PlainDecimal* decimal, std::size_t* length) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1)));
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(digit)) & block::AvailableBits(available);
  return block::GatherFromDigits(from, available, digits, decimal, length);
}

}  // namespace textio
