// Writes an observation file for the benchmarks: six header lines, then one
// gauging per line, H with 3 to 6 decimals between 0.5 and 5.0, Q in six
// significant digits, 1 to 4 blanks between them. The same arguments
// give the same bytes on every machine (a fixed generator, no library
// randomness).
//
//   generate_observations LINES FILE            short records
//   generate_observations LINES FILE RECORD     every record padded to RECORD
//                                               bytes with values the reader
//                                               never examines
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/random_inputs.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: generate_observations LINES FILE [RECORD_BYTES]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return Usage();
  const long long lines = std::atoll(argv[1]);
  const long record_bytes = argc == 4 ? std::atol(argv[3]) : 0;
  if (lines <= 0 || record_bytes < 0) return Usage();
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

  std::fputs("Benchmark gaugings, generated\n", out);
  std::fputs("station 0000, synthetic rating Q = 12.5*(H-0.3)^1.62\n", out);
  std::fputs("\n\n\n", out);
  std::fputs("     H          Q\n", out);

  test_support::RandomBits random(20261218);
  std::string line;
  char text[64];
  for (long long i = 0; i < lines; ++i) {
    const double h = 0.5 + 4.5 * random.Uniform();
    const double q = 12.5 * std::pow(h - 0.3, 1.62) * (0.9 + 0.2 * random.Uniform());
    std::snprintf(text, sizeof text, "%.*f", 3 + static_cast<int>(random.Below(4)), h);
    line = text;
    line.append(static_cast<std::size_t>(1 + random.Below(4)), ' ');
    std::snprintf(text, sizeof text, "%.6g", q);
    line += text;
    if (record_bytes > 0) {
      // The padding lies after the second value, so only the record cutting
      // ever sees it.
      while (static_cast<long>(line.size()) + 6 <= record_bytes) line += " 9.999";
      line.append(static_cast<std::size_t>(record_bytes > static_cast<long>(line.size())
                                               ? record_bytes - static_cast<long>(line.size())
                                               : 0),
                  ' ');
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
