#include "plot/analysis/uncertainty_views.h"

#include <limits>

namespace plot {

std::vector<UncertaintyView> PowerUncertainties(const RunResults& r) {
  std::vector<UncertaintyView> views;
  if (!r.power_uncertainty) return views;
  const PowerUncertainty& u = *r.power_uncertainty;
  if (u.b_estimated) {
    Estimate b = u.b;
    const double none = std::numeric_limits<double>::quiet_NaN();
    b.lower = r.offset->has_interval ? r.offset->lower : none;
    b.upper = r.offset->has_interval ? r.offset->upper : none;
    views.push_back({"b", b});
  }
  views.push_back({"ln_a", u.ln_a});
  views.push_back({"a", u.a});
  views.push_back({"m", u.m});
  return views;
}

std::vector<UncertaintyView> QuadraticUncertainties(const RunResults& r) {
  if (!r.quadratic_uncertainty) return {};
  const QuadraticUncertainty& u = *r.quadratic_uncertainty;
  return {{"a0", u.a0}, {"a1", u.a1}, {"a2", u.a2}};
}

}  // namespace plot
