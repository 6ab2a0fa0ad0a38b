// The exponential and the real power with the widest real type of the
// compiler, for processors without an x87 unit: the same steps as on x86,
// through the mathematics library.
#include <cfloat>
#include <cmath>

#include "textio/os/processor.h"

namespace textio::os {

namespace {

constexpr long double kLog2e = 1.442695040888963407359924681001892137L;

// Beyond this scale every double result is 0 or infinity; the clamp keeps
// the conversion of r to int defined.
constexpr long double kScaleLimit = 100000.0L;

long double TwoToThePower(long double t) {
  long double r = std::nearbyint(t);
  long double scale = r > kScaleLimit ? kScaleLimit : r < -kScaleLimit ? -kScaleLimit : r;
  return std::ldexp(std::exp2(t - r), static_cast<int>(scale));
}

}  // namespace

double ExponentialExtended(double v) { return static_cast<double>(TwoToThePower(v * kLog2e)); }

double PowerExtended(double v, double p) {
  return static_cast<double>(TwoToThePower(static_cast<long double>(p) * std::log2(static_cast<long double>(v))));
}

double LogExtended(double v, double ln2) {
#if LDBL_MANT_DIG >= 64
  return static_cast<double>(static_cast<long double>(ln2) * std::log2(static_cast<long double>(v)));
#else
  // Without a wider type the product would round twice: the library's ln
  // is nearer.
  static_cast<void>(ln2);
  return std::log(v);
#endif
}

}  // namespace textio::os
