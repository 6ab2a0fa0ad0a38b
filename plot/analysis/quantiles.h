// The distribution quantiles of the intervals, from Boost.Math, with the
// same bits on every platform.
#pragma once

namespace plot {

// The two-sided 95 % factor of Student's t with `degrees_of_freedom` (> 0):
// the 0.975 quantile.  1 -> 12.706204736174705;  10 -> 2.228138851986275
// NaN for degrees of freedom not above 0, infinite or NaN.
double StudentT95(double degrees_of_freedom);
// The same in Boost's software binary128 every time, without the table of
// whole degrees of freedom that StudentT95 looks in first (its test's).
double StudentT95Computed(double degrees_of_freedom);

// The 0.95 quantile of chi-squared with one degree of freedom, the bound of
// a 95 % profile-likelihood interval of one parameter: 3.841458820694126.
double ChiSquared95OneDegree();

}  // namespace plot
