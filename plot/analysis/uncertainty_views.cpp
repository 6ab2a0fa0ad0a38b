/*
 * Turns the optional uncertainty results of the power and quadratic fits into ordered lists of
 * parameter and estimate, empty for a fit without results.
 */
#include "plot/analysis/uncertainty_views.h"

#include <limits>

namespace plot {

std::vector<UncertaintyView> PowerUncertainties(const RunResults& r) {
  std::vector<UncertaintyView> views;
  if (!r.power_uncertainty) return views;
  const PowerUncertainty& u = *r.power_uncertainty;
  if (u.b_estimated) {
    // A copy, so the stored result keeps its own bounds. The standard error stays, while the
    // interval comes from the offset's profile, or is NaN at both ends without one.
    Estimate b = u.b;
    const bool profile = r.offset && r.offset->has_interval;
    const double none = std::numeric_limits<double>::quiet_NaN();
    b.lower = profile ? r.offset->lower : none;
    b.upper = profile ? r.offset->upper : none;
    views.push_back({Parameter::kB, b});
  }
  views.push_back({Parameter::kLnA, u.ln_a});
  views.push_back({Parameter::kA, u.a});
  views.push_back({Parameter::kM, u.m});
  return views;
}

std::vector<UncertaintyView> QuadraticUncertainties(const RunResults& r) {
  if (!r.quadratic_uncertainty) return {};
  const QuadraticUncertainty& u = *r.quadratic_uncertainty;
  return {{Parameter::kA0, u.a0}, {Parameter::kA1, u.a1}, {Parameter::kA2, u.a2}};
}

}  // namespace plot
