// The distribution quantiles of the intervals, from Boost.Math.
#pragma once

namespace plot {

// The two-sided 95 % factor of Student's t with `degrees_of_freedom` (> 0):
// the 0.975 quantile.  1 -> 12.706204736174707;  10 -> 2.2281388519649385
// NaN for degrees of freedom not above 0 or NaN.
double StudentT95(double degrees_of_freedom);

// The 0.95 quantile of chi-squared with one degree of freedom, the bound of
// a 95 % profile-likelihood interval of one parameter: 3.8414588206941236.
double ChiSquared95OneDegree();

}  // namespace plot
