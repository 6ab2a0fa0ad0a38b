// The loader's READ of two real items by the free-form rules: the form for
// every record, and the reference of the SSE2 form (real_pair-sse2.cpp).
#include "textio/real_pair.h"

#include "textio/free_form.h"

namespace textio {

void ReadRealPairByRules(std::int32_t unit, double& first, double& second) {
  BeginFreeFormRead(unit);
  ReadRealItem(first);
  ReadRealItem(second);
  EndFreeFormRead();
}

}  // namespace textio
