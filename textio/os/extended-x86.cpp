// The exponential and the real power with 64-bit significands, on the x87
// unit of x86 processors. The processor's own instructions (frndint, f2xm1,
// fscale, fyl2x) do the work, not a mathematics library, so that every
// build on these processors, whatever its system, gives the same bits.
#include <cmath>
#include <cstdint>

#include "textio/os/processor.h"

namespace textio::os {

namespace {

// Precision control (bits 8-9) at 11: 64-bit significands. The run keeps
// the x87 at 53 bits otherwise; only these two functions widen it.
constexpr std::uint16_t kExtendedPrecision = 0x0300;

// log2 e with a 64-bit significand, the value fldl2e loads.
constexpr long double kLog2e = 1.442695040888963407359924681001892137L;

std::uint16_t ControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

// Loads `word` with `x` on the x87 stack: what uses x afterwards cannot be
// moved before the load, nor what produced it after.
long double LoadControlWordAround(long double x, const std::uint16_t& word) {
  __asm__ volatile("fldcw %1" : "+t"(x) : "m"(word));
  return x;
}

long double RoundToInteger(long double x) {
  __asm__("frndint" : "+t"(x));
  return x;
}

// 2^x - 1 for |x| <= 1.
long double TwoToThePowerMinusOne(long double x) {
  __asm__("f2xm1" : "+t"(x));
  return x;
}

// x * 2^r for a whole r.
long double Scale(long double x, long double r) {
  __asm__("fscale" : "+t"(x) : "u"(r));
  return x;
}

// y * log2 x, rounded once.
long double ProductWithLog2(long double y, long double x) {
  long double result;
  __asm__("fyl2x" : "=t"(result) : "0"(x), "u"(y) : "st(1)");
  return result;
}

// 2^t as 2^(t - r) * 2^r, r the nearest integer to t.
long double TwoToThePower(long double t) {
  long double r = RoundToInteger(t);
  return Scale(TwoToThePowerMinusOne(t - r) + 1.0L, r);
}

}  // namespace

double ExponentialExtended(double v) {
  const std::uint16_t saved = ControlWord();
  const std::uint16_t extended = saved | kExtendedPrecision;
  long double x = LoadControlWordAround(static_cast<long double>(v), extended);
  x = LoadControlWordAround(TwoToThePower(x * kLog2e), saved);
  return static_cast<double>(x);
}

double PowerExtended(double v, double p) {
  const std::uint16_t saved = ControlWord();
  const std::uint16_t extended = saved | kExtendedPrecision;
  long double x = LoadControlWordAround(static_cast<long double>(v), extended);
  x = LoadControlWordAround(TwoToThePower(ProductWithLog2(p, x)), saved);
  return static_cast<double>(x);
}

double LogExtended(double v, double ln2) {
  // With the x87 set to 53-bit significands the product is rounded once,
  // straight to 64 bits.
  return static_cast<double>(static_cast<long double>(ln2) * std::log2(static_cast<long double>(v)));
}

}  // namespace textio::os
