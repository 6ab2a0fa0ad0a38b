// Block-wise scans of the bytes of records: where a record can be handed out
// as it lies in the chunk buffer (the first LF, CR or, when tabs are
// widened, TAB of a stretch of bytes), and where a run of blanks ends.
#pragma once

#include <cstddef>

namespace textio {

// The bytes a scan may read past `end`: a chunk buffer holds this many more
// bytes than its capacity so that the scan never leaves its storage.
inline constexpr std::size_t kLineScanSlack = 16;

// The first byte of [from, end) that is a LF, a CR, or a TAB when `tabs` is
// true; `end` when there is none. Reads whole 16-byte blocks where the
// processor has them, so up to kLineScanSlack - 1 bytes past `end` must be
// readable (their values do not matter). Cannot fail.
//   "12.5 3.75\n"   -> the LF;  "1\t2\n" -> the TAB (tabs) or the LF
const char* FindLineByte(const char* from, const char* end, bool tabs);

// The first byte of [from, end) that is neither a blank nor a TAB; `end`
// when there is none. Reads whole 16-byte blocks like FindLineByte, so up to
// kLineScanSlack - 1 bytes past `end` must be readable. Cannot fail.
//   "   135.77" -> the 1
const char* SkipBlanks(const char* from, const char* end);

}  // namespace textio
