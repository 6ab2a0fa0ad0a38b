// Finding the bytes a record stops at, 16 bytes at a time with SSE2 (every
// x86 build has it). line_scan.cpp goes byte by byte.
#include "textio/line_scan.h"

#include <emmintrin.h>

#include <bit>

namespace textio {

const char* FindLineByteSse2(const char* from, const char* end, bool tabs) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  // Without widening a TAB is an ordinary byte: compare with LF once more.
  const __m128i tab = _mm_set1_epi8(tabs ? '\t' : '\n');
  for (const char* p = from; p < end; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)), _mm_cmpeq_epi8(block, tab));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (end - p < 16) mask &= (1u << (end - p)) - 1u;
    if (mask != 0) return p + std::countr_zero(mask);
  }
  return end;
}

const char* SkipBlanksSse2(const char* from, const char* end) {
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  for (const char* p = from; p < end; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned blanks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, blank), _mm_cmpeq_epi8(block, tab))));
    const unsigned others = ~blanks & 0xFFFFu;
    if (others != 0) {
      const char* found = p + std::countr_zero(others);
      return found < end ? found : end;
    }
  }
  return end;
}

}  // namespace textio
