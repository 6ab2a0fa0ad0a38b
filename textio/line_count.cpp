// LF counts byte by byte: the form for every processor, and the reference
// of the SSE2 form (line_count-sse2.cpp).
#include "textio/line_count.h"

namespace textio {

std::size_t CountLineFeedsByRules(const char* from, const char* end) {
  std::size_t count = 0;
  for (const char* p = from; p < end; ++p) count += *p == '\n' ? 1 : 0;
  return count;
}

const char* AfterLastLineFeed(const char* from, const char* end) {
  for (const char* p = end; p > from; --p) {
    if (p[-1] == '\n') return p;
  }
  return from;
}

}  // namespace textio
