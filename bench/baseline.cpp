// The yardstick of the benchmarks: the same job as the program, done the
// careless native way. Two passes over the file with read() into 8 KiB, the
// values converted with std::from_chars, std::log for the power form, both
// fits with the plain formulas. It keeps none of the program's text rules
// and none of its roundings; it only shows what a straightforward reader
// costs on this machine.
//
//   baseline FILE 1 B    power form Q = a*(H-B)^m
//   baseline FILE 2      quadratic Q = a0 + a1*H + a2*H^2
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kHeaderLines = 6;

// Calls `line` for every line after the header, read in 8 KiB pieces.
template <typename OnLine>
void ForEachLine(const char* name, OnLine line) {
  int fd = open(name, O_RDONLY);
  if (fd < 0) {
    std::perror(name);
    std::exit(1);
  }
  char chunk[8192];
  std::string pending;
  int skipped = 0;
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      std::perror(name);
      std::exit(1);
    }
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      if (chunk[i] != '\n') {
        pending += chunk[i];
        continue;
      }
      if (skipped < kHeaderLines) {
        ++skipped;
      } else {
        line(pending);
      }
      pending.clear();
    }
  }
  close(fd);
}

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t' || *p == ',' || *p == '\r')) ++p;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: baseline FILE 1 B | baseline FILE 2\n");
    return 2;
  }
  const char* name = argv[1];
  const int model = std::atoi(argv[2]);
  const double b = argc > 3 ? std::atof(argv[3]) : 0.0;

  std::size_t n = 0;
  ForEachLine(name, [&](const std::string&) { ++n; });
  std::vector<double> x(n);
  std::vector<double> y(n);
  std::size_t i = 0;
  ForEachLine(name, [&](const std::string& text) {
    const char* p = SkipBlanks(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    p = std::from_chars(p, end, x[i]).ptr;
    p = SkipBlanks(p, end);
    std::from_chars(p, end, y[i]);
    ++i;
  });

  const double count = static_cast<double>(n);
  if (model == 1) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double u = std::log(x[k] - b);
      const double v = std::log(y[k]);
      sx += u;
      sy += v;
      sxx += u * u;
      sxy += u * v;
    }
    const double d = count * sxx - sx * sx;
    const double m = (count * sxy - sx * sy) / d;
    const double a = std::exp((sy * sxx - sx * sxy) / d);
    std::printf("a= %.10f\nm= %.10f\n", a, m);
  } else {
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sxy = 0, sx2y = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double v = x[k];
      const double v2 = v * v;
      s1 += v;
      s2 += v2;
      s3 += v2 * v;
      s4 += v2 * v2;
      sy += y[k];
      sxy += v * y[k];
      sx2y += v2 * y[k];
    }
    // Cramer's rule on the normal equations.
    const double m[3][3] = {{count, s1, s2}, {s1, s2, s3}, {s2, s3, s4}};
    const double r[3] = {sy, sxy, sx2y};
    auto det = [](const double a[3][3]) {
      return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
             a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    double coefficient[3];
    for (int c = 0; c < 3; ++c) {
      double t[3][3];
      std::memcpy(t, m, sizeof t);
      for (int row = 0; row < 3; ++row) t[row][c] = r[row];
      coefficient[c] = det(t) / d;
    }
    std::printf("a0= %.10f\na1= %.10f\na2= %.10f\n", coefficient[0], coefficient[1], coefficient[2]);
  }
  return 0;
}
