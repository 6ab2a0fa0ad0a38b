// Plain decimals gathered sixteen bytes at a time, for records that are
// followed by bytes that may be read (ReadRecord's records are).
#pragma once

#include <cstddef>

#include "textio/plain_decimal.h"

namespace textio {

// The bytes a block may read: from `from` up to 16, whatever `available`.
inline constexpr std::size_t kPlainDecimalBlock = 16;

// Gathers [sign] digits [. digits] from `from` as GatherPlainDecimal does,
// looking only at the first `available` bytes, and returns true when the
// decimal fits, has at most 8 digits before and 8 after the point, and ends
// within the block: *decimal holds it and *length its length (its end is
// `available` or a byte that cannot continue it, which the caller judges).
// Returns false for everything else, which the byte-by-byte way must then
// take. Reads kPlainDecimalBlock bytes from `from` whatever `available` is;
// without SSE2 it always returns false. Cannot fail.
//   "4.793196   135.77" -> true, mantissa 4793196, scale 6, length 8
bool GatherPlainDecimalBlock(const char* from, std::size_t available, PlainDecimal* decimal,
                             std::size_t* length);

}  // namespace textio
