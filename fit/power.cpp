#include "fit/power.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fit/natural_log_quick.h"
#include "textio/os/processor.h"

namespace fit {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// ln 2 rounded to 64 bits. The logarithm is this constant times an
// extended-precision log2; the constant lies a fifth of a unit below ln 2,
// so about a quarter of all logarithms end one unit below the correctly
// rounded ln, and the library ln would not give those last bits.
constexpr double kLn2 = std::bit_cast<double>(std::uint64_t{0x3FE62E42FEFA39EF});

// 2^31: whole exponents below it are multiplied out.
constexpr double kWholeExponentLimit = 2147483648.0;

bool IsWholeBelowLimit(double p) { return std::trunc(p) == p && std::fabs(p) < kWholeExponentLimit; }

double PowerByRepeatedSquaring(double v, std::int64_t k) {
  std::uint64_t bits = static_cast<std::uint64_t>(k < 0 ? -k : k);
  double r = 1.0;
  double t = v;
  while (bits != 0) {
    if ((bits & 1) != 0) r = r * t;
    bits >>= 1;
    if (bits != 0) t = t * t;
  }
  return k < 0 ? 1.0 / r : r;
}

}  // namespace

double default_nan() { return std::bit_cast<double>(std::uint64_t{0xFFF8000000000000}); }

double power_by_rules(double v, double p) {
  if (p == 0.0) return 1.0;
  if (v == 1.0) return 1.0;
  if (IsWholeBelowLimit(p)) {
    const auto k = static_cast<std::int64_t>(p);
    if (v == 0.0) return k > 0 ? 0.0 : kInfinity;
    return PowerByRepeatedSquaring(v, k);
  }
  if (std::isnan(v) || std::isnan(p)) return v + p;
  if (v == 0.0) return p > 0.0 ? 0.0 : kInfinity;
  if (v < 0.0 || v == kInfinity) return default_nan();
  // Not the library power: its last bits differ from one system's library
  // to the next (and from these steps).
  return textio::os::PowerExtended(v, p);
}

double natural_log(double v) {
  if constexpr (textio::os::kMayHaveFma) {
    double quick = 0.0;
    if (textio::os::HasFusedMultiplyAdd() && natural_log_quick(v, &quick)) return quick;
  }
  return natural_log_by_rules(v);
}

double natural_log_by_rules(double v) {
  if (std::isnan(v)) return v;
  if (v < 0.0) return default_nan();
  if (v == 0.0) return -kInfinity;
  if (v == kInfinity) return kInfinity;
  return textio::os::LogExtended(v, kLn2);
}

double exponential(double v) {
  if (std::isnan(v)) return v;
  // 2^t scaled by 2^r with t = +-infinity: the remainder t - r is
  // infinity minus infinity.
  if (std::isinf(v)) return default_nan();
  return textio::os::ExponentialExtended(v);
}

}  // namespace fit
