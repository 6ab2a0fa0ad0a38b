// The loader's READ of two real items, one record per pair of values.
//
// The way is chosen here and nowhere else: most records of an observation
// file are a plain pair that the SSE2 form (real_pair-sse2.cpp) takes whole,
// and every other record goes to the by-rules form (real_pair.cpp), which
// every build compiles and its tests compare with the quick one.
#pragma once

#include <cstdint>

#include "textio/os/processor.h"
#include "textio/read_ahead.h"

namespace textio {

// The free-form READ itself: BeginFreeFormRead(unit), ReadRealItem(first),
// ReadRealItem(second), EndFreeFormRead(), with their failures.
void ReadRealPairByRules(std::int32_t unit, double& first, double& second);

// Only in builds with SSE2 (textio::os::kHasSse2). When the next record of
// `unit` lies whole in its chunk and is [blanks] decimal blanks decimal
// [blanks] [CR] LF in at most 32 bytes (blanks: blanks and TABs; decimal:
// digits with at most one point, at least one digit, at most 8 on either
// side of the point, the digits as one integer below 2^53), stores the two
// values with the bits the READ gives them, consumes the record and returns
// true. Returns false, nothing consumed and nothing stored, for every other
// record and for a unit with no READ before it. Reads up to 32 bytes from
// the record's start, within the chunk's read-ahead (textio/read_ahead.h).
// Cannot fail.
//   "4.793196   135.77\n" -> true, 4.793196 and 135.77
//   "4.793196,135.77\n", "-1.5 2\n", "1e3 2\n" -> false
bool ReadRealPairSse2(std::int32_t unit, double& first, double& second);

// Only in builds with SSE2. The same test and values for one record already
// cut out, its line end gone: true with the two values when `record` is
// [blanks] decimal blanks decimal [blanks] in at most 31 bytes (as above,
// where the line end takes the 32nd); false, nothing stored, otherwise.
// Reads up to 32 bytes from the record's start, within its read-ahead.
//   "4.793196   135.77" -> true, 4.793196 and 135.77
//   "1 2 3", "1,2", "" -> false
bool ReadRealPairSse2(ReadAheadText record, double& first, double& second);

// The READ of two real items on `unit`, as ReadRealPairByRules.
//   "  1.25 3\n" -> 1.25, 3.0;  "1,2\n" -> 1.0, 2.0;  "2*7.5\n" -> 7.5, 7.5
inline void ReadRealPair(std::int32_t unit, double& first, double& second) {
  if constexpr (os::kHasSse2) {
    if (ReadRealPairSse2(unit, first, second)) return;
  }
  ReadRealPairByRules(unit, first, second);
}

}  // namespace textio
