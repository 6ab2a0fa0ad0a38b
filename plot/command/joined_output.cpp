#include "plot/command/joined_output.h"

#include <utility>

namespace plot {

void JoinedOutput::Add(std::string&& results) {
  if (empty_) {
    if (format_ == Format::kCsv) header_ = results.substr(0, results.find('\n') + 1);
    text_ = std::move(results);
  } else if (format_ == Format::kCsv) {
    // A FILE whose columns differ (one with gaugings left out among
    // those without) keeps its header line above its rows.
    const std::size_t header_end = results.find('\n');
    if (header_end != std::string::npos) {
      const std::string_view header(results.data(), header_end + 1);
      text_.append(results, header == header_ ? header_end + 1 : 0, std::string::npos);
      header_ = header;
    }
  } else {
    if (format_ == Format::kText) text_ += '\n';
    text_ += results;
  }
  empty_ = false;
}

}  // namespace plot
