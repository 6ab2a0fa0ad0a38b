// The logarithms of the searches' profiles, a column at a time:
// x[i] = SearchLog1p(above[i] * scale). SearchLog1p is plain double
// arithmetic, the same operations in every lane of a vector register, so
// every side gives the same bits; the AVX2 side takes four values at a
// time where SSE2 takes two.
//   above = {0, 1}, scale 1 -> x = {0, ln 2}
#pragma once

#include <cstddef>

namespace plot {

// The side this processor runs best.
void SearchLogarithms(const double* above, std::size_t n, double scale, double* x);

// The side every processor has (two lanes where the compiler vectorises
// for SSE2).
void SearchLogarithmsPortable(const double* above, std::size_t n, double scale, double* x);

// Four lanes of AVX2: built only where textio::os::kMayHaveAvx2, to be
// called only where textio::os::HasAvx2AndFma().
void SearchLogarithmsAvx2(const double* above, std::size_t n, double scale, double* x);

}  // namespace plot
