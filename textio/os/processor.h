// The processor interface: the floating-point mode of the run, the
// operations with 64-bit significands the arithmetic is made of, and the
// features the build compiles code for.
//
// A port to another processor is one new set of implementation files
// (extended-, features-, fpu-<processor>.cpp) chosen by cmake/processor.cmake,
// and nothing else; the generic files serve every processor without one.
// The operating system is textio/os/platform.h's.
#pragma once

namespace textio::os {

// The features the build compiles code for, from the definitions of
// cmake/processor.cmake (the portable build has none). Code chooses with
// `if constexpr`, so that the other side is still compiled and checked.
//   kHasSse2: 16-byte compares (every x86 build).
//   kMayHaveFma: code with fused multiply-add is built, to be taken only
//   where HasFusedMultiplyAdd() says so.
//   kMayHaveAvx2: code with AVX2 and fused multiply-add is built, to be
//   taken only where HasAvx2AndFma() says so (64-bit x86 builds).
//   kQuickPaths: the quick paths that need no feature are taken (the
//   powers-of-ten table, the written-out powers, records in place).
inline constexpr bool kHasSse2 = QHFIT_HAVE_SSE2 != 0;
inline constexpr bool kMayHaveFma = QHFIT_HAVE_FMA != 0;
inline constexpr bool kMayHaveAvx2 = QHFIT_HAVE_AVX2 != 0;
inline constexpr bool kQuickPaths = QHFIT_QUICK_PATHS != 0;

// True when the processor running the program executes fused multiply-add
// (asked once, then remembered); false wherever kMayHaveFma is false.
// Cannot fail.
bool HasFusedMultiplyAdd();

// True when the processor running the program executes AVX2 and fused
// multiply-add and the operating system saves the 256-bit registers on a
// switch of threads (asked once, then remembered); false wherever
// kMayHaveAvx2 is false. Cannot fail.
bool HasAvx2AndFma();

// Round to nearest, 53-bit significands, every floating-point exception
// masked, on every arithmetic unit of the processor (x87: control word
// 0x27F; SSE: the same masks and rounding, flush-to-zero and
// denormals-are-zero left as they are). Cannot fail.
void SetFloatingPointMode();

// e^v for a finite v: t = v * log2 e, split into its nearest integer r and
// the remainder t - r; 2^(t - r) is formed and scaled by 2^r, every step with
// 64-bit significands, and the result is rounded once to a double. On x86
// the processor's own instructions do it, so every build there gives the
// same bits whatever its mathematics library.
//   ExponentialExtended(0.0) -> 1.0;  ExponentialExtended(710.0) -> +infinity
// Cannot fail: overflow gives +infinity, underflow 0 or a subnormal.
double ExponentialExtended(double v);

// v^p as 2^(p * log2 v) in the same way, for finite v > 0 and finite p.
//   PowerExtended(2.0, 0.5) -> 0x3FF6A09E667F3BCD (the double nearest sqrt 2)
// Cannot fail: overflow gives +infinity, underflow 0 or a subnormal.
double PowerExtended(double v, double p);

// ln v for a finite v > 0 as `ln2` times log2 v, the product rounded once to
// a double, where the widest real type has at least 64-bit significands;
// the library's ln v where it has not.
//   LogExtended(2.0, 0x3FE62E42FEFA39EF) -> 0x3FE62E42FEFA39EF
// Cannot fail.
double LogExtended(double v, double ln2);

}  // namespace textio::os
