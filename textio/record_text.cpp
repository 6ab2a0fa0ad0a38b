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

bool RecordCutter::Cut(const char** from, const char* end, ReadAheadText* record) {
  const char* const start = *from;
  const char* stop = FindLineByte(start, end, tab_width_ > 0);
  if (stop != end && *stop == '\n') {
    *record = ReadAheadText::Promised(std::string_view(start, static_cast<std::size_t>(stop - start)));
    *from = stop + 1;
    return true;
  }
  // A CR or a TAB first: the record needs its rules, up to the LF.
  const void* lf = stop == end ? nullptr : std::memchr(stop, '\n', static_cast<std::size_t>(end - stop));
  if (lf == nullptr) return false;
  const char* const line_end = static_cast<const char*>(lf);
  text_.clear();
  AppendLineText(text_, std::string_view(start, static_cast<std::size_t>(line_end - start)), tab_width_);
  const std::size_t length = text_.size();
  text_.append(kReadAhead, '\0');
  *record = ReadAheadText::Promised(std::string_view(text_.data(), length));
  *from = line_end + 1;
  return true;
}

}  // namespace textio
