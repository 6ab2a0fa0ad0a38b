// Finding the bytes a record stops at, byte by byte, for processors
// without SSE2 (line_scan-sse2.cpp).
#include "textio/line_scan.h"

namespace textio {

const char* FindLineByte(const char* from, const char* end, bool tabs) {
  for (const char* p = from; p < end; ++p) {
    if (*p == '\n' || *p == '\r' || (tabs && *p == '\t')) return p;
  }
  return end;
}

const char* SkipBlanks(const char* from, const char* end) {
  while (from < end && (*from == ' ' || *from == '\t')) ++from;
  return from;
}

}  // namespace textio
