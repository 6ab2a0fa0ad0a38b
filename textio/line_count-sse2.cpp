// LF counts sixteen bytes at a time with SSE2 (every x86 build has it).
#include <emmintrin.h>

#include <cstdint>

#include "textio/line_count.h"

namespace textio {

std::size_t CountLineFeedsSse2(const char* from, const char* end) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  std::size_t count = 0;
  const char* p = from;
  while (end - p >= 16) {
    // Each compare adds 1 to the byte lanes that hold a LF (its all-ones
    // mask is -1); the lanes are summed before 255 blocks can wrap them.
    __m128i lanes = zero;
    for (int block = 0; block < 255 && end - p >= 16; ++block, p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count +=
        static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::uint32_t>(_mm_extract_epi16(sums, 4));
  }
  return count + CountLineFeedsByRules(p, end);
}

}  // namespace textio
