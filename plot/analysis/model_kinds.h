// The models and their parameters by kind, each with its one spelling in
// every output: what outputs compare is the kind, never its name.
#pragma once

namespace plot {

enum class ModelKind { kPower, kQuadratic };

// "power", "quadratic".
inline const char* ModelName(ModelKind kind) {
  constexpr const char* kNames[] = {"power", "quadratic"};
  return kNames[static_cast<int>(kind)];
}

// b, ln a, a, m of the power model; a0, a1, a2 of the quadratic about H = 0
// and c0, c1, c2 about H0, as its equation is written at a high datum.
enum class Parameter { kB, kLnA, kA, kM, kA0, kA1, kA2, kC0, kC1, kC2 };

// Its key in CSV and JSON: "b", "ln_a", "a", ...
inline const char* ParameterKey(Parameter parameter) {
  constexpr const char* kKeys[] = {"b", "ln_a", "a", "m", "a0", "a1", "a2", "c0", "c1", "c2"};
  return kKeys[static_cast<int>(parameter)];
}

// Its name for people: "ln a" for kLnA, the key for the others.
inline const char* ParameterName(Parameter parameter) {
  return parameter == Parameter::kLnA ? "ln a" : ParameterKey(parameter);
}

}  // namespace plot
