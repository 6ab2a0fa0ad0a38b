// Counting the LF bytes of a stretch of a chunk: the loader's count pass
// takes whole chunks of records at once instead of one record at a time.
//
// The count is chosen here and nowhere else: the SSE2 form where the build
// has it (line_count-sse2.cpp), else the by-rules form (line_count.cpp),
// which every build compiles and its tests compare with the chosen one.
#pragma once

#include <cstddef>

#include "textio/os/processor.h"

namespace textio {

// Byte by byte. Reads nothing outside [from, end). Cannot fail.
std::size_t CountLineFeedsByRules(const char* from, const char* end);

// Sixteen bytes at a time; only in builds with SSE2 (textio::os::kHasSse2). Reads nothing outside
// [from, end). Cannot fail.
std::size_t CountLineFeedsSse2(const char* from, const char* end);

// The number of LF bytes in [from, end).
//   "1 2\n3 4\n5" -> 2
inline std::size_t CountLineFeeds(const char* from, const char* end) {
  if constexpr (os::kHasSse2) {
    return CountLineFeedsSse2(from, end);
  } else {
    return CountLineFeedsByRules(from, end);
  }
}

// The position just after the last LF of [from, end), or `from` when there
// is none. Byte by byte from the end: the caller asks where a record ends.
//   "1 2\n3 4\n5" -> the 5
const char* AfterLastLineFeed(const char* from, const char* end);

}  // namespace textio
