// What a table's header names mean: the stage H, the discharge Q and each
// gauging's uncertainty U of Q in the words of the field's languages, found
// whatever the case, the accents and a unit in brackets ("Przepływ [m3/s]",
// "VATTENFÖRING (m3/s)", "q", "u [%]").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plot {

// "Q [m3/s]" and "Q (m3/s)": the unit between the brackets at the end of a
// header field, and the name before them, blanks trimmed.
struct NameAndUnit {
  std::string_view name;
  std::string_view unit;
};
NameAndUnit SplitUnit(std::string_view field);

// A UTF-8 name as names are compared: small letters without accents (ł l,
// ø o, æ ae, ß ss, þ th), '_', '-' and '.' as blanks, blanks single, the
// unit left out. Cannot fail.
//   "Stan_wody [m]" -> "stan wody";  "Vatnshæð (m)" -> "vatnshaed";  "Débit" -> "debit"
std::string NameKey(std::string_view name);

enum class Quantity { kNone, kStage, kDischarge, kUncertainty };

// What the header field `name` (UTF-8) stands for by the table of names in
// plot/input/column_names.cpp.
//   "W" -> kStage;  "Stan wody [m]" -> kStage;  "rennsli" -> kDischarge;  "station_name" -> kNone
//   "u [%]" -> kUncertainty;  "Niepewność %" -> kUncertainty
Quantity QuantityOfName(std::string_view name);

// The header field (0-based) that a name typed with --columns names: the
// whole field, else the field without its unit, else a field that starts
// with it, each only when one field alone does. npos when none does;
// `several` is then set when more than one did.
//   {"Data", "Stan wody [m]", "Przepływ [m3/s]"}: "stan" -> 1, "PRZEPLYW" -> 2, "s" -> npos
std::size_t FieldOfName(const std::vector<std::string>& header, std::string_view typed, bool* several);

// Some of the names of H, then of Q, for messages: "H, W, stage, level, stan, ...".
std::string StageNamesExample();
std::string DischargeNamesExample();

}  // namespace plot
