// The 95 % prediction interval of a new gauging's Q at a stage: the fitted
// value's own variance plus the error variance, with Student's t.
#pragma once

#include "plot/analysis/parameter_uncertainty.h"

namespace plot {

struct Band {
  double lower = 0.0;
  double upper = 0.0;
};

// In log space, then back: q_fitted * e^(-+ t s), s^2 = sigma^2 (1 + the
// fitted log value's spread), through the Jacobian when b is estimated.
// NaN bounds at or below b and without degrees of freedom.
Band PowerBand(const PowerUncertainty& u, double h, double q_fitted);

// q_fitted -+ t s in Q itself; the lower bound may be below 0.
Band QuadraticBand(const QuadraticUncertainty& u, double h, double q_fitted);

}  // namespace plot
