// Micro-benchmarks of the inner loops of a run: value conversion, the
// logarithm of the power form, digit generation for the result fields, and
// record cutting. Inputs are drawn like those of the generated observation
// files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fit/power.h"
#include "support/random_inputs.h"
#include "textio/digits.h"
#include "textio/numbers.h"
#include "textio/os/processor.h"
#include "textio/units.h"

namespace {

// Texts like the stages and discharges of the bench files.
std::vector<std::string> ValueTexts() {
  std::vector<std::string> texts;
  test_support::RandomBits random(1);
  char text[64];
  for (int i = 0; i < 4096; ++i) {
    const double h = 0.5 + 4.5 * random.Uniform();
    std::snprintf(text, sizeof text, "%.*f", 3 + static_cast<int>(random.Below(4)), h);
    texts.emplace_back(text);
    std::snprintf(text, sizeof text, "%.6g", 150.0 * random.Uniform());
    texts.emplace_back(text);
  }
  return texts;
}

std::vector<double> Values(double low, double high) {
  std::vector<double> values;
  test_support::RandomBits random(2);
  for (int i = 0; i < 4096; ++i) values.push_back(low + (high - low) * random.Uniform());
  return values;
}

void BM_TextToReal(benchmark::State& state) {
  const std::vector<std::string> texts = ValueTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    double value = 0;
    textio::TextToReal(texts[i], &value);
    benchmark::DoNotOptimize(value);
    i = (i + 1) % texts.size();
  }
}
BENCHMARK(BM_TextToReal);

void BM_NaturalLog(benchmark::State& state) {
  textio::os::SetFloatingPointMode();
  const std::vector<double> values = Values(0.2, 150.0);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fit::natural_log(values[i]));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_NaturalLog);

void BM_PowerSquare(benchmark::State& state) {
  const std::vector<double> values = Values(0.5, 5.0);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fit::power(values[i], 2.0));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_PowerSquare);

void BM_GenerateDigits(benchmark::State& state) {
  const std::vector<double> values = Values(-1000.0, 1000.0);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(textio::GenerateDigits(values[i], 10, textio::DigitForm::kFixed));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_GenerateDigits);

// Record cutting over a file of `range(0)`-byte records, reopened whenever
// it runs out; bytes per second is the figure to read.
void BM_ReadRecord(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qhfit_bench_records_" + std::to_string(length));
  const std::size_t records = (std::size_t{8} << 20) / (length + 1) + 1;
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::string line(length, '7');
    for (std::size_t i = 0; i < line.size(); i += 9) line[i] = ' ';
    line += '\n';
    for (std::size_t i = 0; i < records; ++i) std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
  }
  constexpr std::int32_t kUnit = 1011;
  const std::string name = path.string() + std::string(100, ' ');
  textio::OpenUnit(kUnit, name);
  std::size_t left = records;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      textio::CloseUnit(kUnit);
      textio::OpenUnit(kUnit, name);
      left = records;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(textio::ReadRecord(kUnit));
    --left;
  }
  textio::CloseUnit(kUnit);
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (length + 1)));
}
BENCHMARK(BM_ReadRecord)->Arg(18)->Arg(20000);

}  // namespace

BENCHMARK_MAIN();
