// Plain pairs of reals in one record already cut out, read 32 bytes at a
// time with SSE2 (every x86 build has it). Apart from the READ on a unit
// (real_pair_unit-sse2.cpp), so that a program that cuts its own records
// links no unit and none of the failures that end a run.
#include "textio/plain_pair-sse2.h"
#include "textio/read_ahead.h"
#include "textio/real_pair.h"

namespace textio {

bool ReadRealPairSse2(ReadAheadText record, double& first, double& second) {
  // Shortest plain pair: "1 2".
  if (record.size() < 3 || record.size() >= 32) return false;
  return plain_pair::PlainPair(record.data(), plain_pair::Load(record.data(), record.size()),
                               static_cast<unsigned>(record.size()), first, second);
}

}  // namespace textio
