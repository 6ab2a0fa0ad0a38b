// Pieces of observation files: the six header lines that the loader passes
// over without reading them, with either line end.
//   std::string(kHeader) + "1 2\n3 4\n" -> a file of two gaugings
#pragma once

#include <string_view>

namespace test_support {

inline constexpr std::string_view kHeader = "h1\nh2\nh3\nh4\nh5\nh6\n";
inline constexpr std::string_view kHeaderCrLf = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\n";

}  // namespace test_support
