// Where a run's time goes: the program's own steps, timed one by one in one
// process, for each form on a fresh load of the file. The count pass and
// the read pass are those of load_observations; the logarithms, fits and
// measures are the dialogue's steps (fit_power_law's three for the power
// form). Each step is timed ROUNDS times and the median printed, so a slow
// moment of the machine moves one figure only.
//
//   phases FILE [B] [ROUNDS]     B for the power form (0.3), ROUNDS 5
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogue/observations.h"
#include "fit/agreement_measures.h"
#include "fit/power_fit.h"
#include "fit/quadratic_fit.h"
#include "textio/arrays.h"
#include "textio/os/processor.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Phase {
  const char* name;
  std::vector<double> seconds;
};

class Timer {
 public:
  explicit Timer(std::vector<Phase>& phases) : phases_(phases) {}
  template <typename Step>
  void Time(std::size_t phase, Step step) {
    const Clock::time_point start = Clock::now();
    step();
    phases_[phase].seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }

 private:
  std::vector<Phase>& phases_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

volatile double sink;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: phases FILE [B] [ROUNDS]\n");
    return 2;
  }
  const std::string name = argv[1];
  const double b = argc > 2 ? std::atof(argv[2]) : 0.3;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  textio::os::SetFloatingPointMode();

  enum { kCount, kRead, kQuadraticFit, kQuadraticMeasures, kLog, kLineFit, kLineMeasures };
  std::vector<Phase> phases = {{"count pass", {}}, {"read pass", {}}, {"quadratic fit", {}}, {"quadratic measures", {}},
                               {"logarithms", {}}, {"power fit", {}}, {"power measures", {}}};
  Timer timer(phases);
  dialogue::Observations& set = dialogue::observations;
  for (int round = 0; round < rounds; ++round) {
    for (const bool power_form : {false, true}) {
      timer.Time(kCount, [&] { set.n = dialogue::count_observations(name); });
      textio::AllocateArrays(set.x, set.y, set.n);
      timer.Time(kRead, [&] { dialogue::read_observations(name, set); });
      const std::int32_t n = set.n;
      double* x = set.x.storage;
      double* y = set.y.storage;
      double p[3] = {};
      if (power_form) {
        timer.Time(kLog, [&] { fit::log_transform(n, x, y, b); });
        timer.Time(kLineFit, [&] { fit::fit_log_line(n, x, y, p[0], p[1]); });
        timer.Time(kLineMeasures, [&] { sink = fit::measure_log_line(n, x, y, p[0], p[1]).linear_correlation; });
      } else {
        timer.Time(kQuadraticFit, [&] { fit::fit_quadratic(n, x, y, p[0], p[1], p[2]); });
        timer.Time(kQuadraticMeasures,
                   [&] { sink = fit::measure_quadratic(n, x, y, p[0], p[1], p[2]).linear_correlation; });
      }
      textio::DeallocateArrays(set.x, set.y);
    }
  }
  std::printf("%-20s %9s  (%d records, median of %d)\n", "phase", "seconds", dialogue::observations.n, rounds);
  for (const Phase& phase : phases) std::printf("%-20s %9.4f\n", phase.name, Median(phase.seconds));
  return 0;
}
