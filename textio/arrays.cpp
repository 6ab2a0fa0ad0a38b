// Not yet written.
#include "textio/arrays.h"
#include <cstdlib>

namespace textio {
void AllocateArrays(AllocatableArray&, AllocatableArray&, std::int32_t) { std::abort(); }
void DeallocateArrays(AllocatableArray&, AllocatableArray&) { std::abort(); }
std::int32_t CountOneMoreRecord(std::int32_t) { std::abort(); }
}
