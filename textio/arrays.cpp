#include "textio/arrays.h"

#include <cstddef>
#include <cstdint>

#include "textio/failure.h"
#include "textio/os/platform.h"

namespace textio {

namespace {

void Allocate(AllocatableArray& array, std::int32_t extent) {
  if (array.allocated) ReportFailure(Message::kAlreadyAllocated, WithoutUnitLine());
  std::size_t elements = extent < 0 ? 0 : static_cast<std::size_t>(extent);
  double* storage = nullptr;
  if (elements > 0) {
    if (elements > SIZE_MAX / sizeof(double)) {
      ReportFailure(Message::kBufferAllocationFailed, WithoutUnitLine());
    }
    storage = static_cast<double*>(os::AllocateStorage(elements * sizeof(double)));
    if (storage == nullptr) ReportFailure(Message::kBufferAllocationFailed, WithoutUnitLine());
  }
  array.storage = storage;
  array.extent = static_cast<std::int32_t>(elements);
  array.allocated = true;
}

void Deallocate(AllocatableArray& array) {
  if (!array.allocated) ReportFailure(Message::kDeallocateUnallocated, WithoutUnitLine());
  ForgetArray(array);
}

}  // namespace

void AllocateArrays(AllocatableArray& x, AllocatableArray& y, std::int32_t extent) {
  Allocate(x, extent);
  Allocate(y, extent);
}

void DeallocateArrays(AllocatableArray& x, AllocatableArray& y) {
  Deallocate(x);
  Deallocate(y);
}

void ForgetArray(AllocatableArray& array) {
  os::FreeStorage(array.storage);
  array = AllocatableArray{};
}

std::int32_t CountOneMoreRecord(std::int32_t count) {
  if (count == INT32_MAX) ReportFailure(Message::kBufferAllocationFailed, WithoutUnitLine());
  return count + 1;
}

}  // namespace textio
