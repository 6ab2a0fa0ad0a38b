// The decimal text of a 32-bit integer, made without the heap so that a
// failure report can still show a unit number when storage is exhausted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace textio {

//   DecimalText(1011).view() -> "1011"
//   DecimalText(-2147483648).view() -> "-2147483648"
class DecimalText {
 public:
  explicit DecimalText(std::int32_t value) {
    // The magnitude of the most negative value fits in 64 bits.
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    do {
      digits_[--first_] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits_[--first_] = '-';
  }

  std::string_view view() const { return {digits_ + first_, sizeof digits_ - first_}; }

 private:
  char digits_[11];
  std::size_t first_ = sizeof digits_;
};

}  // namespace textio
