// An allocator whose vectors leave new elements of a plain type unwritten
// on resize: a loader that writes every element on several threads, each
// its own stretch, then takes the first touch of the storage on those
// threads instead of one thread zeroing it all first.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace plot {

template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  using std::allocator<T>::allocator;

  // Default-initialised, not value-initialised: a double is left as it is.
  template <typename U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Arguments>
  void construct(U* place, Arguments&&... arguments) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), place,
                                                        std::forward<Arguments>(arguments)...);
  }
};

// The gaugings' stages or discharges.
using Values = std::vector<double, DefaultInitAllocator<double>>;

}  // namespace plot
