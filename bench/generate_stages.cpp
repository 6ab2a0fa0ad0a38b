// Writes a stage record for the benchmarks: a header "Date;H [m]", then one
// row every 10 minutes from 2000-01-01 00:00, the stage with 3 decimals
// between 0.6 and 4.6 and a decimal comma, as a logger exports it. The same
// arguments give the same bytes on every machine.
//
//   generate_stages ROWS FILE
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Digits(std::string& out, long value, int count) {
  char text[24];
  int n = 0;
  do {
    text[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 || n < count);
  while (n > 0) out += text[--n];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoll(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: generate_stages ROWS FILE\n");
    return 2;
  }
  const long long rows = std::atoll(argv[1]);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::string text = "Date;H [m]\n";
  std::uint64_t state = 12345;
  long long day = -1;
  std::string date;
  for (long long i = 0; i < rows; ++i) {
    const long long minutes = i * 10;
    if (minutes / 1440 != day) {
      day = minutes / 1440;
      const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{10957 + day}}};
      date.clear();
      Digits(date, static_cast<int>(ymd.year()), 4);
      date += '-';
      Digits(date, static_cast<long>(static_cast<unsigned>(ymd.month())), 2);
      date += '-';
      Digits(date, static_cast<long>(static_cast<unsigned>(ymd.day())), 2);
      date += ' ';
    }
    text += date;
    Digits(text, static_cast<long>(minutes % 1440 / 60), 2);
    text += ':';
    Digits(text, static_cast<long>(minutes % 60), 2);
    text += ';';
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const long millimetres = 600 + static_cast<long>((state >> 33) % 4000);
    Digits(text, millimetres / 1000, 1);
    text += ',';
    Digits(text, millimetres % 1000, 3);
    text += '\n';
    if (text.size() >= (1u << 20)) {
      if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return 1;
      text.clear();
    }
  }
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
