// Block-wise scans of the bytes of records: where a record can be handed out
// as it lies in the chunk buffer (the first LF, CR or, when tabs are
// widened, TAB of a stretch of bytes), and where a run of blanks ends.
//
// Each scan is chosen here and nowhere else: the SSE2 form where the build
// has it (line_scan-sse2.cpp), else the by-rules form (line_scan.cpp), which
// every build compiles and its tests compare with the chosen one.
#pragma once

#include <cstddef>

#include "textio/os/processor.h"
#include "textio/read_ahead.h"

namespace textio {

// The bytes a scan takes at a time. A block starts before `end`, so it
// reads at most kLineScanBlock - 1 bytes past it.
inline constexpr std::size_t kLineScanBlock = 16;
static_assert(kLineScanBlock - 1 <= kReadAhead, "a scan block must stay within the read-ahead");

// Byte by byte: reads nothing at or past `end`. Cannot fail.
const char* FindLineByteByRules(const char* from, const char* end, bool tabs);
const char* SkipBlanksByRules(const char* from, const char* end);

// 16 bytes at a time; only in builds with SSE2 (textio::os::kHasSse2).
const char* FindLineByteSse2(const char* from, const char* end, bool tabs);
const char* SkipBlanksSse2(const char* from, const char* end);

// The first byte of [from, end) that is a LF, a CR, or a TAB when `tabs` is
// true; `end` when there is none. Reads whole 16-byte blocks where the
// processor has them, so [from, end) must keep the read-ahead promise
// (textio/read_ahead.h). Cannot fail.
//   "12.5 3.75\n"   -> the LF;  "1\t2\n" -> the TAB (tabs) or the LF
inline const char* FindLineByte(const char* from, const char* end, bool tabs) {
  if constexpr (os::kHasSse2) {
    return FindLineByteSse2(from, end, tabs);
  } else {
    return FindLineByteByRules(from, end, tabs);
  }
}

// The first byte of [from, end) that is neither a blank nor a TAB; `end`
// when there is none. Reads whole 16-byte blocks like FindLineByte, so
// [from, end) must keep the read-ahead promise. Cannot fail.
//   "   135.77" -> the 1
inline const char* SkipBlanks(const char* from, const char* end) {
  if constexpr (os::kHasSse2) {
    return SkipBlanksSse2(from, end);
  } else {
    return SkipBlanksByRules(from, end);
  }
}

}  // namespace textio
