// The power law with a residual error that changes with stage: in log space
//   ln Q_i = ln a + m ln(H_i - b) + e_i,  e_i normal, sd sigma(H_i),
//   sigma(H) = exp(eta0 + eta1 (H - Hc)),
// Hc the mean stage of the gaugings fitted. The exponential keeps sigma
// above 0 at every stage, inside the gaugings and beyond them, so that the
// likelihood and every band are defined (sigma = eta0 + eta1 H can cross 0);
// eta1 = 0 is the constant error, and about Hc eta0 and eta1 are nearly
// uncorrelated.
//
// Fitted by maximum likelihood, a, m, eta0 and eta1 (and b with b
// estimated) together. For fixed eta1 the weights 1 / sigma_i^2 are known
// up to the factor exp(-2 eta0), so ln a and m are the weighted least
// squares with w_i = exp(-2 eta1 (H_i - Hc)), and eta0 is closed:
// exp(2 eta0) = S / n with S = sum w_i r_i^2. As the deviations from Hc sum
// to 0, the profile of -2 ln L is then
//   n ln(2 pi S(eta1) / n) + n,
// one dimension searched (a scan and Brent's method); b estimated is
// searched on the profile of that profile, as the weighted fit's b is.
//
// Standard errors from the observed information (the analytic second
// derivatives of -ln L at the maximum, inverted), intervals by the normal
// 0.975 quantile 1.96: a likelihood whose variance is fitted has no
// Student's t of its own.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "plot/analysis/parameter_uncertainty.h"
#include "plot/analysis/prediction_band.h"
#include "plot/base/expected.h"

namespace plot {

// The largest |eta1| (H range) searched: sigma changing by e^20 over the
// gaugings' stages is no rating's error any more.
inline constexpr double kMostStageLogRatio = 20.0;

struct StagePower {
  double b = 0.0;
  bool b_estimated = false;
  double centre = 0.0;  // Hc
  std::size_t n = 0;
  Estimate ln_a;
  Estimate a;  // interval e^(ln a's); se by the delta method
  Estimate m;
  Estimate eta0;
  Estimate eta1;
  double b_se = 0.0;              // b_estimated: from the information; its interval is not computed
  double log_likelihood = 0.0;    // of ln Q, with its constants
  int parameters = 0;             // ln a, m, eta0, eta1, and b when estimated
  double degrees_of_freedom = 0;  // n - parameters, for the bands' t
  double t95 = 0.0;               // Student's t 0.975 quantile; NaN without degrees of freedom
  double sigma_low = 0.0;         // sigma at the smallest stage
  double sigma_high = 0.0;        // and at the largest
  // The inverse of the observed information in the order ln a, m, b
  // (zero without b estimated), eta0, eta1.
  std::array<std::array<double, 5>, 5> covariance{};
};

// sigma(h) of the fit.
double StageSigma(const StagePower& fit, double h);

// Q = a (h - b)^m of the fit; NaN at or below b.
double StagePowerQ(const StagePower& fit, double h);

// The 95 % prediction interval at h: q e^(-+ t s), s^2 = sigma(h)^2 + the
// fitted ln Q's variance (ln a, m and b from the covariance), t with n - p
// degrees of freedom. NaN at or below b and without degrees of freedom.
Band StagePowerBand(const StagePower& fit, double h);

// -2 ln L profiled over ln a, m and eta0 at b and eta1: the quantity the
// fit minimises. Every H above b, every Q above 0.
double StageProfile(std::span<const double> h, std::span<const double> q, double b, double eta1);

// The fit at a given b, or with `b` none, b^ searched below the smallest
// stage (at or above `at_least`). Fails with fewer than 5 gaugings (6 with
// b estimated: the information needs a degree of freedom), fewer than three
// different stages, no maximum with |eta1| (H range) below
// kMostStageLogRatio, no b^ inside the search, or an information matrix
// that is not positive definite.
Expected<StagePower> FitStagePower(std::span<const double> h, std::span<const double> q, std::optional<double> b,
                                   std::optional<double> at_least = std::nullopt);

}  // namespace plot
