#include "fit/natural_log_lanes.h"

#include <immintrin.h>

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "fit/natural_log_table.h"
#include "fit/power.h"

// The quick logarithm four lanes at a time, in one register or, for the
// arrays, in two at once. Only the functions below are compiled for AVX2
// and fused multiply-add (see cmake/processor.cmake for why not the file);
// each vector step is the one-value form's scalar step
// (fit/natural_log_quick-fma.cpp) on every lane, rounded once as it is, so
// the two forms cannot drift apart without the unit test seeing it.

namespace fit {

namespace {

using namespace quick_log;

#define QHFIT_LANES __attribute__((target("avx2,fma"), always_inline)) inline

// The table's numbers for entry i in one 32-byte row, copied from the
// one-value form's tables: four rows load and transpose faster than three
// gathers.
struct Entry {
  double hi;
  double lo;
  double inverse;
  double unused;
};
alignas(32) constexpr std::array<Entry, 256> kEntries = [] {
  std::array<Entry, 256> entries{};
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = {LN_TABLE[i].hi, LN_TABLE[i].lo, INVERSE[i], 0.0};
  return entries;
}();

// N registers of four lanes each. Every step is taken in all N registers
// before the next, so that N chains of dependent steps overlap in the
// processor instead of waiting one on the other.
template <int N>
struct Reals {
  __m256d part[N];
};
template <int N>
struct Words {
  __m256i part[N];
};

#define QHFIT_EACH(Type, expression)                  \
  Type<N> r;                                          \
  for (int k = 0; k < N; ++k) r.part[k] = expression; \
  return r

template <int N>
QHFIT_LANES Reals<N> Constant(double v) {
  QHFIT_EACH(Reals, _mm256_set1_pd(v));
}
template <int N>
QHFIT_LANES Words<N> Bits(std::uint64_t v) {
  QHFIT_EACH(Words, _mm256_set1_epi64x(static_cast<long long>(v)));
}
template <int N>
QHFIT_LANES Words<N> AsWords(Reals<N> a) {
  QHFIT_EACH(Words, _mm256_castpd_si256(a.part[k]));
}
template <int N>
QHFIT_LANES Reals<N> AsReals(Words<N> a) {
  QHFIT_EACH(Reals, _mm256_castsi256_pd(a.part[k]));
}
// The operations of the scalar steps, lane by lane; the fused ones (a * b + c,
// a * b - c, -(a * b) + c) rounded once, as std::fma is.
#define QHFIT_BINARY(Name, Type, intrinsic)            \
  template <int N>                                     \
  QHFIT_LANES Type<N> Name(Type<N> a, Type<N> b) {     \
    QHFIT_EACH(Type, intrinsic(a.part[k], b.part[k])); \
  }
#define QHFIT_FUSED(Name, intrinsic)                               \
  template <int N>                                                 \
  QHFIT_LANES Reals<N> Name(Reals<N> a, Reals<N> b, Reals<N> c) {  \
    QHFIT_EACH(Reals, intrinsic(a.part[k], b.part[k], c.part[k])); \
  }
QHFIT_BINARY(Add, Reals, _mm256_add_pd)
QHFIT_BINARY(Sub, Reals, _mm256_sub_pd)
QHFIT_BINARY(Mul, Reals, _mm256_mul_pd)
QHFIT_BINARY(And, Reals, _mm256_and_pd)
QHFIT_BINARY(Xor, Reals, _mm256_xor_pd)
QHFIT_BINARY(And, Words, _mm256_and_si256)
QHFIT_BINARY(Or, Words, _mm256_or_si256)
QHFIT_BINARY(Add, Words, _mm256_add_epi64)
QHFIT_BINARY(Sub, Words, _mm256_sub_epi64)
QHFIT_FUSED(MulAdd, _mm256_fmadd_pd)
QHFIT_FUSED(MulSub, _mm256_fmsub_pd)
QHFIT_FUSED(NegMulAdd, _mm256_fnmadd_pd)
#undef QHFIT_BINARY
#undef QHFIT_FUSED

template <int N>
QHFIT_LANES Reals<N> Abs(Reals<N> a) {
  QHFIT_EACH(Reals, _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.part[k]));
}
// All ones in the lanes where the comparison holds.
template <int kPredicate, int N>
QHFIT_LANES Reals<N> Compare(Reals<N> a, Reals<N> b) {
  QHFIT_EACH(Reals, _mm256_cmp_pd(a.part[k], b.part[k], kPredicate));
}
// `when` where the mask is set, `otherwise` elsewhere.
template <int N>
QHFIT_LANES Reals<N> Choose(Reals<N> mask, Reals<N> when, Reals<N> otherwise) {
  QHFIT_EACH(Reals, _mm256_blendv_pd(otherwise.part[k], when.part[k], mask.part[k]));
}
template <int kCount, int N>
QHFIT_LANES Words<N> ShiftRight(Words<N> a) {
  QHFIT_EACH(Words, _mm256_srli_epi64(a.part[k], kCount));
}
template <int kCount, int N>
QHFIT_LANES Words<N> ShiftLeft(Words<N> a) {
  QHFIT_EACH(Words, _mm256_slli_epi64(a.part[k], kCount));
}
template <int N>
QHFIT_LANES Reals<N> IsZero(Words<N> a) {
  QHFIT_EACH(Reals, _mm256_castsi256_pd(_mm256_cmpeq_epi64(a.part[k], _mm256_setzero_si256())));
}

template <int N>
struct PairLanes {
  Reals<N> hi;
  Reals<N> lo;
};

template <int N>
QHFIT_LANES PairLanes<N> TwoSum(Reals<N> a, Reals<N> b) {
  const Reals<N> s = Add(a, b);
  const Reals<N> b_part = Sub(s, a);
  return {s, Add(Sub(a, Sub(s, b_part)), Sub(b, b_part))};
}

// |a| >= |b|.
template <int N>
QHFIT_LANES PairLanes<N> FastTwoSum(Reals<N> a, Reals<N> b) {
  const Reals<N> s = Add(a, b);
  return {s, Sub(b, Sub(s, a))};
}

template <int N>
struct EntryLanes {
  Reals<N> hi;
  Reals<N> lo;
  Reals<N> inverse;
};

QHFIT_LANES __m256d Row(__m128i indices, int which) {
  const long long i = which == 0 ? _mm_cvtsi128_si64(indices) : _mm_extract_epi64(indices, 1);
  return _mm256_loadu_pd(&kEntries[static_cast<std::size_t>(i)].hi);
}

template <int N>
QHFIT_LANES EntryLanes<N> LookUp(Words<N> i) {
  EntryLanes<N> entry;
  for (int k = 0; k < N; ++k) {
    const __m128i low = _mm256_castsi256_si128(i.part[k]);
    const __m128i high = _mm256_extracti128_si256(i.part[k], 1);
    const __m256d row0 = Row(low, 0);
    const __m256d row1 = Row(low, 1);
    const __m256d row2 = Row(high, 0);
    const __m256d row3 = Row(high, 1);
    // {hi0, hi1, inverse0, inverse1}, {lo0, lo1, ...}, and the same of rows 2 and 3.
    const __m256d even01 = _mm256_unpacklo_pd(row0, row1);
    const __m256d odd01 = _mm256_unpackhi_pd(row0, row1);
    const __m256d even23 = _mm256_unpacklo_pd(row2, row3);
    const __m256d odd23 = _mm256_unpackhi_pd(row2, row3);
    entry.hi.part[k] = _mm256_permute2f128_pd(even01, even23, 0x20);
    entry.lo.part[k] = _mm256_permute2f128_pd(odd01, odd23, 0x20);
    entry.inverse.part[k] = _mm256_permute2f128_pd(even01, even23, 0x31);
  }
  return entry;
}

// The lanes' logarithms into *ln; returns all ones in the lanes decided.
// Lanes natural_log_quick does not take compute ln 2 instead, so that no
// special value runs through the steps.
template <int N>
QHFIT_LANES Reals<N> LogLanes(Reals<N> v, Reals<N>* ln) {
  const Reals<N> taken =
      And(And(Compare<_CMP_GE_OQ>(v, Constant<N>(DBL_MIN)), Compare<_CMP_LE_OQ>(v, Constant<N>(DBL_MAX))),
          Compare<_CMP_NEQ_UQ>(v, Constant<N>(1.0)));
  const Words<N> bits = AsWords(Choose(taken, v, Constant<N>(2.0)));

  // The reduction in integers: m from the fraction, i rounded from its top
  // bits; i = 256 (m next to 2) wraps to 0 with m halved and k one more.
  const Words<N> fraction = And(bits, Bits<N>(0x000FFFFFFFFFFFFFu));
  const Words<N> rounded = ShiftRight<44>(Add(fraction, Bits<N>(std::uint64_t{1} << 43)));
  const Words<N> wrap = ShiftRight<8>(rounded);
  const Words<N> i = And(rounded, Bits<N>(0xFF));
  const Reals<N> whole_m = AsReals(Or(fraction, Bits<N>(0x3FF0000000000000u)));
  const Reals<N> m = Mul(whole_m, Choose(AsReals(ShiftLeft<63>(wrap)), Constant<N>(0.5), Constant<N>(1.0)));
  // k + 1023 + 2^52 is a double's bit pattern; the subtraction is exact,
  // giving the double of k itself.
  const Words<N> biased = Add(ShiftRight<52>(bits), wrap);
  const Reals<N> kd = Sub(AsReals(Or(biased, Bits<N>(0x4330000000000000u))), Constant<N>(0x1p52 + 1023.0));
  // c = 1 + i/256, exact, its bits written out.
  const Reals<N> c = AsReals(Or(ShiftLeft<44>(i), Bits<N>(0x3FF0000000000000u)));
  const EntryLanes<N> entry = LookUp(i);
  const Reals<N> d = Sub(m, c);
  const Reals<N> t = Mul(d, entry.inverse);
  const Reals<N> t_lo = Mul(NegMulAdd(t, c, d), entry.inverse);

  const Reals<N> square = Mul(t, t);
  const Reals<N> square_lo = Add(MulSub(t, t, square), Mul(Mul(Constant<N>(2.0), t), t_lo));
  const Reals<N> pair01 = MulAdd(Constant<N>(-1.0 / 4.0), t, Constant<N>(1.0 / 3.0));
  const Reals<N> pair23 = MulAdd(Constant<N>(-1.0 / 6.0), t, Constant<N>(1.0 / 5.0));
  const Reals<N> pair45 = MulAdd(Constant<N>(-1.0 / 8.0), t, Constant<N>(1.0 / 7.0));
  const Reals<N> upper = MulAdd(MulAdd(Constant<N>(1.0 / 9.0), square, pair45), square, pair23);
  const Reals<N> series = MulAdd(upper, square, pair01);
  const PairLanes<N> head = FastTwoSum(t, Mul(Constant<N>(-0.5), square));
  const Reals<N> tail = Add(Sub(Add(head.lo, t_lo), Mul(Constant<N>(0.5), square_lo)), Mul(series, Mul(square, t)));

  const PairLanes<N> first = TwoSum(Mul(kd, Constant<N>(LN2_HI)), entry.hi);
  const PairLanes<N> second = TwoSum(first.hi, head.hi);
  const Reals<N> rest = Add(Add(Add(first.lo, second.lo), Add(Mul(kd, Constant<N>(LN2_LO)), entry.lo)), tail);
  const PairLanes<N> product = FastTwoSum(second.hi, Sub(rest, Mul(second.hi, Constant<N>(SHORTFALL))));

  const Words<N> hi_bits = AsWords(product.hi);
  const Words<N> unit_exponent = Sub(And(ShiftRight<52>(hi_bits), Bits<N>(0x7FF)), Bits<N>(52));
  const Reals<N> unit = AsReals(ShiftLeft<52>(unit_exponent));
  const Reals<N> zero = Constant<N>(0.0);
  const Reals<N> power_of_two = IsZero(And(hi_bits, Bits<N>(0x000FFFFFFFFFFFFFu)));
  const Reals<N> toward_below = Xor(Compare<_CMP_LT_OQ>(product.lo, zero), Compare<_CMP_LT_OQ>(product.hi, zero));
  const Reals<N> boundary =
      Choose(And(power_of_two, toward_below), Mul(Constant<N>(0.25), unit), Mul(Constant<N>(0.5), unit));
  const Reals<N> far =
      Compare<_CMP_NGE_UQ>(Add(Abs(product.lo), Mul(Abs(product.hi), Constant<N>(ERROR_BOUND))), boundary);
  const Reals<N> nonzero = Compare<_CMP_NEQ_UQ>(product.hi, zero);
  *ln = product.hi;
  return And(And(taken, nonzero), far);
}

#undef QHFIT_EACH
#undef QHFIT_LANES

}  // namespace

__attribute__((target("avx2,fma"))) int natural_log_lanes(const double* v, double* ln) {
  Reals<1> values;
  values.part[0] = _mm256_loadu_pd(v);
  Reals<1> result;
  const Reals<1> decided = LogLanes(values, &result);
  _mm256_maskstore_pd(ln, _mm256_castpd_si256(decided.part[0]), result.part[0]);
  return _mm256_movemask_pd(decided.part[0]);
}

__attribute__((target("avx2,fma"))) std::int32_t log_transform_lanes(std::int32_t n, double* x, double* y, double b) {
  if (n <= 0) return 0;
  const std::int32_t whole = n - n % 4;
  const __m256d offset = _mm256_set1_pd(b);
  for (std::int32_t i = 0; i < whole; i += 4) {
    // Four stages less b and four discharges, side by side.
    Reals<2> values;
    values.part[0] = _mm256_sub_pd(_mm256_loadu_pd(x + i), offset);
    values.part[1] = _mm256_loadu_pd(y + i);
    Reals<2> ln;
    const Reals<2> decided = LogLanes(values, &ln);
    _mm256_storeu_pd(x + i, ln.part[0]);
    _mm256_storeu_pd(y + i, ln.part[1]);
    const int refused_x = _mm256_movemask_pd(decided.part[0]) ^ 0xF;
    const int refused_y = _mm256_movemask_pd(decided.part[1]) ^ 0xF;
    if ((refused_x | refused_y) == 0) continue;
    double x_values[4];
    double y_values[4];
    _mm256_storeu_pd(x_values, values.part[0]);
    _mm256_storeu_pd(y_values, values.part[1]);
    // The one-value quick way would refuse these too.
    for (int j = 0; j < 4; ++j) {
      if ((refused_x & (1 << j)) != 0) x[i + j] = natural_log_by_rules(x_values[j]);
      if ((refused_y & (1 << j)) != 0) y[i + j] = natural_log_by_rules(y_values[j]);
    }
  }
  return whole;
}

}  // namespace fit
