#include "plot/command/joined_output.h"

#include <utility>

namespace plot {

void JoinedOutput::Add(std::string&& results) {
  if (empty_) {
    text_ = std::move(results);
  } else if (format_ == Format::kCsv) {
    const std::size_t header_end = results.find('\n');
    if (header_end != std::string::npos) text_.append(results, header_end + 1, std::string::npos);
  } else {
    if (format_ == Format::kText) text_ += '\n';
    text_ += results;
  }
  empty_ = false;
}

}  // namespace plot
