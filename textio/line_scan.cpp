// The record scans byte by byte: the form for every processor, and the
// by-rules side of the SSE2 form (line_scan-sse2.cpp).
#include "textio/line_scan.h"

namespace textio {

const char* FindLineByteByRules(const char* from, const char* end, bool tabs) {
  for (const char* p = from; p < end; ++p) {
    if (*p == '\n' || *p == '\r' || (tabs && *p == '\t')) return p;
  }
  return end;
}

const char* SkipBlanksByRules(const char* from, const char* end) {
  while (from < end && (*from == ' ' || *from == '\t')) ++from;
  return from;
}

}  // namespace textio
