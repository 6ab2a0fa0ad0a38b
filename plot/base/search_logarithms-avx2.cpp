#include "plot/base/portable_math.h"
#include "plot/base/search_logarithms.h"

namespace plot {

// Marked here rather than compiled with -mavx2: the inline functions this
// file emits must not reach other callers with AVX2 instructions in them.
// SearchLog1p is inlined into the loop and vectorised four lanes wide.
__attribute__((target("avx2"))) void SearchLogarithmsAvx2(const double* above, std::size_t n, double scale,
                                                           double* x) {
  for (std::size_t i = 0; i < n; ++i) x[i] = SearchLog1p(above[i] * scale);
}

}  // namespace plot
