// The one way qhfit-plot's readers and writers fail: a result that holds
// either the value asked for or the Failure, in qhfit-plot's words, that
// stands in its place. The caller reports it as it is:
//
//   Expected<Table> table = ParseTable(bytes, settings);
//   if (!table) return Problem(file, table.failure());  // "FILE:2: a quote opened on this line is never closed"
//   Use(*table);
//
//   Expected<void> written = WriteWholeFile(path, svg);
//   if (!written) ...written.failure().reason...        // "No space left on device."
//
// Out of memory is the one failure that is thrown (std::bad_alloc): it is
// caught where the work of a FILE ends and in main, and always reported as
// "qhfit-plot: out of memory". What a reader notices without failing is a
// warning (plot/input/read_warning.h), never a Failure.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace plot {

// line 0: the failure has no line of the input of its own.
struct Failure {
  int line = 0;
  std::string reason;
};

template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}            // NOLINT: a value converts
  Expected(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT: so does a failure

  explicit operator bool() const { return state_.index() == 0; }

  // The value; only when there is one.
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }
  T&& operator*() && { return std::move(Value()); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }

  // The failure; only when there is no value.
  const Failure& failure() const& {
    assert(!*this);
    return std::get<1>(state_);
  }
  Failure&& failure() && {
    assert(!*this);
    return std::get<1>(std::move(state_));
  }

 private:
  T& Value() {
    assert(*this);
    return std::get<0>(state_);
  }
  const T& Value() const {
    assert(*this);
    return std::get<0>(state_);
  }

  std::variant<T, Failure> state_;
};

// Done, or the failure: `return {};` is done.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: a failure converts

  explicit operator bool() const { return !failure_; }

  const Failure& failure() const& {
    assert(!*this);
    return failure_.value();
  }
  Failure&& failure() && {
    assert(!*this);
    return std::move(failure_).value();
  }

 private:
  std::optional<Failure> failure_;
};

}  // namespace plot
