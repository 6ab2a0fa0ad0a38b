#include "textio/record_text.h"

#include <cstdint>

namespace textio {

int TabWidthFromSetting(std::string_view setting) {
  if (setting.empty() || setting.size() >= 20) return kDefaultTabWidth;
  std::size_t next = 0;
  bool negative = false;
  if (setting[0] == '+' || setting[0] == '-') {
    negative = setting[0] == '-';
    next = 1;
  }
  std::int64_t magnitude = 0;
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  for (; next < setting.size() && setting[next] >= '0' && setting[next] <= '9'; ++next) {
    magnitude = magnitude * 10 + (setting[next] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return magnitude == 0 ? 0 : kDefaultTabWidth;
  return magnitude >= kLimit ? static_cast<int>(kLimit - 1) : static_cast<int>(magnitude);
}

}  // namespace textio
