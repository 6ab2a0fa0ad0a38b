// Not yet written.
#include "fit/agreement_measures.h"
#include <cstdlib>
namespace fit {
double residual_sum_of_squares_log_line(std::int32_t, const double*, const double*, double, double) { std::abort(); }
double linear_correlation_log_line(std::int32_t, const double*, const double*, double, double) { std::abort(); }
double special_correlation_log_line(std::int32_t, const double*, const double*, double, double) { std::abort(); }
double variation_coefficient_log_line(std::int32_t, const double*, const double*, double, double) { std::abort(); }
double residual_sum_of_squares_quadratic(std::int32_t, const double*, const double*, double, double, double) { std::abort(); }
double linear_correlation_quadratic(std::int32_t, const double*, const double*, double, double, double) { std::abort(); }
double special_correlation_quadratic(std::int32_t, const double*, const double*, double, double, double) { std::abort(); }
double variation_coefficient_quadratic(std::int32_t, const double*, const double*, double, double, double) { std::abort(); }
double residual_sum_of_squares_power_law(std::int32_t, const double*, const double*, double, double, double) { std::abort(); }
double linear_correlation_power_law(std::int32_t, const double*, const double*, double, double, double) { std::abort(); }
double special_correlation_power_law(std::int32_t, const double*, const double*, double, double, double) { std::abort(); }
double variation_coefficient_power_law(std::int32_t, const double*, const double*, double, double, double) { std::abort(); }
}
