// Standard errors and 95 % confidence intervals of the fitted parameters,
// and the residual standard error, from the least-squares covariance with
// Student's t. The values themselves are the dialogue's (its bits); only
// their uncertainty is computed here.
#pragma once

#include <optional>
#include <span>

#include "plot/analysis/linear_least_squares.h"

namespace plot {

// A parameter with its standard error and 95 % interval. Without degrees of
// freedom (too few gaugings) se, lower and upper are NaN.
struct Estimate {
  double value = 0.0;
  double se = 0.0;
  double lower = 0.0;
  double upper = 0.0;
};

// The power model in log space, ln Q = ln a + m * ln(H - b): two parameters
// with b given, three with b estimated (the Jacobian of the log-space model
// at the optimum: columns 1, ln(H - b), -m / (H - b)).
struct PowerUncertainty {
  bool b_estimated = false;
  double degrees_of_freedom = 0.0;  // n - 2, or n - 3 with b estimated
  double t95 = 0.0;                 // Student's t 0.975 quantile; NaN without degrees of freedom
  double sigma = 0.0;               // residual standard error of ln Q
  Estimate ln_a;
  Estimate a;  // interval e^(ln a's); se by the delta method, a * se(ln a)
  Estimate m;
  Estimate b;  // b_estimated: se from the Jacobian; the interval is left to the profile
  LinearLeastSquares design;
};

// The power model's uncertainty with the dialogue's a and m at `b` (below
// every stage, every Q above 0), in two steps, so that the run takes the
// first, the log-space least squares (all of the cost), beside the
// dialogue's line fit on the same logarithms, and the second once that fit
// has given a and m. PowerDesignOf returns nothing when the design is
// singular (fewer than two different stages).
struct PowerDesign {
  bool b_estimated = false;
  double count = 0.0;
  double residual_sum_of_squares = 0.0;  // of the line in log space
  LinearLeastSquares design;
};
std::optional<PowerDesign> PowerDesignOf(std::span<const double> h, std::span<const double> x,
                                         std::span<const double> y, double b, bool b_estimated);
PowerUncertainty PowerUncertaintyFrom(const PowerDesign& design, double b, double a, double m);

// Q = a0 + a1 * H + a2 * H^2 by ordinary least squares, solved about the
// mean stage c (regressors H - c and (H - c)^2) and carried back to the
// datum, so that the covariance keeps its accuracy hundreds of metres above
// it.
struct QuadraticUncertainty {
  double degrees_of_freedom = 0.0;  // n - 3
  double t95 = 0.0;
  double sigma = 0.0;  // residual standard error of Q
  double centre = 0.0;
  Estimate a0;
  Estimate a1;
  Estimate a2;
  LinearLeastSquares design;
};

// The estimates of the quadratic written about h0, Q = c0 + c1·(H − h0) +
// c2·(H − h0)², from the same covariance: c0 is the fitted value at h0.
struct CentredEstimates {
  Estimate c0, c1, c2;
};
CentredEstimates CentredUncertainty(const QuadraticUncertainty& u, double h0, double c0, double c1, double c2);

// The quadratic's uncertainty in two steps, the least squares about the
// mean stage (all of the cost) first, so that it can run beside the
// dialogue's fit. QuadraticDesignOf returns nothing with fewer than three
// different stages.
struct QuadraticDesign {
  double count = 0.0;
  double centre = 0.0;
  LinearLeastSquares design;
};
std::optional<QuadraticDesign> QuadraticDesignOf(std::span<const double> h, std::span<const double> q);
QuadraticUncertainty QuadraticUncertaintyFrom(const QuadraticDesign& design, double a0, double a1, double a2);

// The slope dQ/dH of the centred solution at stage h: the sign is sound
// where a1 + 2 a2 H in datum coordinates cancels.
double QuadraticSlope(const QuadraticUncertainty& u, double h);

}  // namespace plot
