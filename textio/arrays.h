// Allocatable arrays of 64-bit reals with bounds 1 to extent, and the record
// count that sizes them.
#pragma once

#include <cstdint>

namespace textio {

struct AllocatableArray {
  double* storage = nullptr;
  std::int32_t extent = 0;
  bool allocated = false;

  // Element i, 1 <= i <= extent.
  double& operator()(std::int32_t i) { return storage[i - 1]; }
  const double& operator()(std::int32_t i) const { return storage[i - 1]; }
};

// Allocates `x`, then `y`, each with `extent` elements (0 for a negative
// extent: allocated without storage), zero-filled.
//   AllocateArrays(x, y, 3) -> x(1) .. x(3) and y(1) .. y(3), all 0.0
// Fails, with no unit line, with
// "An allocatable array has already been allocated" or
// "Buffer allocation failed".
void AllocateArrays(AllocatableArray& x, AllocatableArray& y, std::int32_t extent);

// Releases `x`, then `y`. Fails, with no unit line, with
// "Cannot DEALLOCATE disassociated pointer or unallocated array" for an
// array that is not allocated.
void DeallocateArrays(AllocatableArray& x, AllocatableArray& y);

// Releases the storage of `array` if it has any and marks it unallocated,
// whatever its state. For a harness that starts runs afresh in one process;
// the program releases its arrays with DeallocateArrays. Cannot fail.
void ForgetArray(AllocatableArray& array);

// count + 1: CountOneMoreRecord(5) -> 6. A count of records that would pass
// 2^31 - 1 cannot size an array: fails, with no unit line, with
// "Buffer allocation failed".
std::int32_t CountOneMoreRecord(std::int32_t count);

}  // namespace textio
