#include "plot/quantiles.h"

#include <cmath>
#include <limits>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace plot {

namespace {

// Every step in double: the program runs with the x87 unit at 53-bit
// precision, where Boost's default promotion to long double would iterate
// towards an accuracy it cannot reach. Bad arguments give NaN, never an
// exception.
using Policy =
    boost::math::policies::policy<boost::math::policies::promote_double<false>,
                                  boost::math::policies::promote_float<false>,
                                  boost::math::policies::domain_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

}  // namespace

double StudentT95(double degrees_of_freedom) {
  if (!(degrees_of_freedom > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  return boost::math::quantile(boost::math::students_t_distribution<double, Policy>(degrees_of_freedom), 0.975);
}

double ChiSquared95OneDegree() {
  return boost::math::quantile(boost::math::chi_squared_distribution<double, Policy>(1.0), 0.95);
}

}  // namespace plot
