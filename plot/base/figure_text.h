// Figures printed for the eye in the picture and on the report page: as few
// digits as keep each figure honest and keep apart what differs.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace plot {

// The fewest significant digits, three at least, that print `value` within
// `within` of it and apart from each of `apart` that differs from it; a
// true minus sign (U+2212); plain digits from 0.001 to below 10^6, m·10^k
// beyond (a superscript power); trailing zeros left out. NaN, Inf, -Inf for
// the special values.
//   Fewest(0.368888018505687, 0.001)           -> "0.369"
//   Fewest(396.5512345, 0.001)                 -> "396.551"
//   Fewest(97.91, 0.01, {97.94})               -> "97.91"   (not "97.9" twice)
//   Fewest(0.30000000000000004, 1e-9)          -> "0.3"
//   Fewest(-7.47105783365284, 0.01)            -> "−7.47"
//   Fewest(0.00012, 1e-9)                      -> "1.2·10⁻⁴"
std::string Fewest(double value, double within, std::initializer_list<double> apart = {});

// Fewest always with a power of ten, for the labels of an axis that needs
// one somewhere: 0.001 beside 10⁻⁴ would read as two scales.
//   FewestPowers(0.002, 1e-9) -> "2·10⁻³";  FewestPowers(1, 1e-9) -> "10⁰"
std::string FewestPowers(double value, double within);

// A superscript power of ten as Fewest writes it.  -4 -> "⁻⁴"
std::string Superscript(int k);
// The minus signs and digits of `digits` as superscripts; other characters
// are left out.  "-12" -> "⁻¹²"
std::string Superscript(std::string_view digits);

}  // namespace plot
