// How many different stages there are, for the checks that a model can be
// fitted at all: the power model needs 2, the quadratic and --b auto 3.
#pragma once

#include <cstddef>
#include <span>

namespace plot {

// The number of different values, counted no further than `enough`, so that
// a million gaugings cost no more than the first few different ones.
//   1, 1, 2, 1, 3, enough 2 -> 2;  1, 1, 1, enough 3 -> 1
std::size_t DistinctValues(std::span<const double> values, std::size_t enough);

}  // namespace plot
