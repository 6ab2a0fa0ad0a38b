// StudentT95 at 1 to kStudentT95Tabled degrees of freedom, computed once
// beforehand; only quantiles.cpp and its test use it.
#pragma once

#include <array>

namespace plot {

inline constexpr int kStudentT95Tabled = 1000;
extern const std::array<double, kStudentT95Tabled> kStudentT95Table;

}  // namespace plot
