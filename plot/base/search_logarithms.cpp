#include "plot/base/search_logarithms.h"

#include "plot/base/portable_math.h"
#include "textio/os/processor.h"

namespace plot {

void SearchLogarithms(const double* above, std::size_t n, double scale, double* x) {
  if constexpr (textio::os::kMayHaveAvx2) {
    // Asked once: the answer does not change while the program runs.
    static const bool avx2 = textio::os::HasAvx2AndFma();
    if (avx2) return SearchLogarithmsAvx2(above, n, scale, x);
  }
  SearchLogarithmsPortable(above, n, scale, x);
}

void SearchLogarithmsPortable(const double* above, std::size_t n, double scale, double* x) {
  for (std::size_t i = 0; i < n; ++i) x[i] = SearchLog1p(above[i] * scale);
}

}  // namespace plot
