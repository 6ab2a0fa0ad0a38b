// Many inputs for the checks of a quick path against its by-rules side: a
// fixed pseudo-random sequence (the same on every run and machine), and how
// many inputs to draw. The count is small enough for every test run;
// QHFIT_QUICK_PATH_INPUTS raises it for the long checks described in
// bench/README.md.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace test_support {

// SplitMix64.
class RandomBits {
 public:
  explicit RandomBits(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  // Uniform in [0, 1), in steps of 2^-53.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

 private:
  std::uint64_t state_;
};

inline std::uint64_t QuickPathInputs(std::uint64_t usual) {
  const char* setting = std::getenv("QHFIT_QUICK_PATH_INPUTS");
  if (setting == nullptr) return usual;
  const std::uint64_t count = std::strtoull(setting, nullptr, 10);
  return count == 0 ? usual : count;
}

}  // namespace test_support
