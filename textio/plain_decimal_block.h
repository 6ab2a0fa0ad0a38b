// Plain decimals gathered sixteen bytes at a time, for texts that keep the
// read-ahead promise (textio/read_ahead.h).
//
// The gathering is chosen here and nowhere else: the SSE2 form where the
// build has it, else the portable form (eight bytes at a time in a 64-bit
// word), which every build compiles and its tests compare with the SSE2
// form and with the byte-by-byte GatherPlainDecimal (textio/plain_decimal.h).
#pragma once

#include <cstddef>

#include "textio/os/processor.h"
#include "textio/plain_decimal.h"
#include "textio/read_ahead.h"

namespace textio {

// The bytes a block reads from `from`, whatever `available`: `from` is at
// most the text's end, so they stay within the read-ahead.
inline constexpr std::size_t kPlainDecimalBlock = 16;
static_assert(kPlainDecimalBlock <= kReadAhead, "a block must stay within the read-ahead");

// Both forms, with GatherPlainDecimalBlock's contract; the SSE2 form only in
// builds with SSE2 (textio::os::kHasSse2).
bool GatherPlainDecimalBlockSse2(const char* from, std::size_t available, PlainDecimal* decimal, std::size_t* length);
bool GatherPlainDecimalBlockPortable(const char* from, std::size_t available, PlainDecimal* decimal,
                                     std::size_t* length);

// Gathers [sign] digits [. digits] from `from` as GatherPlainDecimal does,
// looking only at the first `available` bytes, and returns true when the
// decimal fits, has at most 8 digits before and 8 after the point, and ends
// within the block: *decimal holds it and *length its length (its end is
// `available` or a byte that cannot continue it, which the caller judges).
// Returns false for everything else, which the byte-by-byte way must then
// take. Reads kPlainDecimalBlock bytes from `from` whatever `available` is:
// `from` + `available` must be the end of a text that keeps the read-ahead
// promise. Cannot fail.
//   "4.793196   135.77" -> true, mantissa 4793196, scale 6, length 8
inline bool GatherPlainDecimalBlock(const char* from, std::size_t available, PlainDecimal* decimal,
                                    std::size_t* length) {
  if constexpr (os::kHasSse2) {
    return GatherPlainDecimalBlockSse2(from, available, decimal, length);
  } else {
    return GatherPlainDecimalBlockPortable(from, available, decimal, length);
  }
}

}  // namespace textio
