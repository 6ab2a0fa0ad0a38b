#include "plot/analysis/quantiles.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <mutex>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include "plot/analysis/student_t95_table.h"

namespace plot {

namespace {

// In Boost's software binary128, not in double: double precision goes
// through the C library's log, exp and pow, whose last bits differ between
// systems (up to 3 units in the last place of t between glibc and
// MinGW-w64), while the software arithmetic is the same everywhere. Its
// result, rounded once to double, is also the correctly rounded quantile
// to a few units of binary128. Bad arguments give NaN, never an exception.
using Wide = boost::multiprecision::cpp_bin_float_quad;
using Policy =
    boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

}  // namespace

double StudentT95(double degrees_of_freedom) {
  if (degrees_of_freedom >= 1.0 && degrees_of_freedom <= kStudentT95Tabled &&
      std::trunc(degrees_of_freedom) == degrees_of_freedom) {
    return kStudentT95Table[static_cast<std::size_t>(degrees_of_freedom) - 1];
  }
  return StudentT95Computed(degrees_of_freedom);
}

double StudentT95Computed(double degrees_of_freedom) {
  if (!(degrees_of_freedom > 0.0) || std::isinf(degrees_of_freedom)) return std::numeric_limits<double>::quiet_NaN();
  // The software arithmetic takes a quarter of a millisecond a quantile,
  // more than the fit of a small station: a run of many stations asks for
  // few different degrees of freedom, each computed once.
  static std::mutex known_lock;
  static std::map<double, double> known;
  const std::lock_guard<std::mutex> hold(known_lock);
  if (const auto found = known.find(degrees_of_freedom); found != known.end()) return found->second;
  const boost::math::students_t_distribution<Wide, Policy> t{Wide(degrees_of_freedom)};
  return known[degrees_of_freedom] = static_cast<double>(boost::math::quantile(t, Wide(975) / 1000));
}

double ChiSquared95OneDegree() {
  static const double bound = static_cast<double>(
      boost::math::quantile(boost::math::chi_squared_distribution<Wide, Policy>(Wide(1)), Wide(95) / 100));
  return bound;
}

}  // namespace plot
