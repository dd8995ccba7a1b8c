#pragma once
// The sine of several doubles at once, branch-free so that it runs in SIMD
// registers beside the x87 chain of a run. The one sine of the program: the
// run's fill inlines sineLanes, numtext::Sin takes it one lane at a time,
// and both send the arguments it flags to sineBeyondFastLimit.
//
// The rule: y is within one unit in the last place of the correctly rounded
// sine of the double x, for every finite x. No C library sine is used: they
// differ in the last bit from one library to the next, and glibc's sinl
// costs about 210 ns a call here.
//
// This kernel costs about 9 ns a point on its own with two lanes (SSE2; tried
// four lanes without AVX: 14 ns), but interleaved with the chain, whose
// latency leaves the vector units idle, it adds only about 5 ns a point.
//
// Method:
// 1. Reduction: n = nearest integer to x·2/π, r = x − n·π/2 as a pair hi + lo.
//    π/2 is split into three 32-bit pieces and a 53-bit tail (149 bits in
//    all); for |n| < 2^21 the products n·piece are exact, the first
//    difference is exact (Sterbenz) and the next two are taken with their
//    exact errors, so r keeps about 100 correct bits even where x lies close
//    to a multiple of π/2. That holds for |x| <= kSineFastLimit = 2^21;
//    beyond it the lanes are flagged, and sineBeyondFastLimit reduces them
//    exactly (Payne–Hanek, SineReduction.cpp) and evaluates sineOfReduced.
// 2. sin r and cos r for |r| <= π/4 + tiny by Taylor polynomials to r^17 and
//    r^16 (truncation below 2^-62 relative), with lo carried to first order
//    and the leading term added last so that the final rounding dominates
//    the error.
// 3. The quadrant n mod 4 picks ±sin r or ±cos r.
// Measured against MPFR: never more than one ulp from the correctly rounded
// sine; one ulp off for about 1.1% of typed arguments and 0.7% of doubles
// drawn over the whole range.

#include <cstddef>
#include <cstdint>

namespace numtext::detail {

using Lanes = double __attribute__((vector_size(16)));
using LaneMask = std::int64_t __attribute__((vector_size(16)));
inline constexpr int kLaneCount = 2;

// Arguments up to this magnitude are reduced here; the others are flagged.
inline constexpr double kSineFastLimit = 0x1p21;

namespace sine {
inline constexpr double kPiOver2Piece1 = 0x1.921fb54400000p+0;
inline constexpr double kPiOver2Piece2 = 0x1.0b4611a600000p-34;
inline constexpr double kPiOver2Piece3 = 0x1.3198a2e000000p-69;
inline constexpr double kPiOver2Tail = 0x1.b839a252049c1p-104;
inline constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// Adding 1.5·2^52 rounds a value below 2^51 in magnitude to an integer.
inline constexpr double kRoundShift = 0x1.8p52;
// 2^27 + 1: multiplying by it splits a double into halves whose products are exact.
inline constexpr double kSplitter = 0x1.0000002p27;

// n! is exact in double for n <= 18, so 1 / n! is rounded once, the same on
// every target (no long double, whose width differs between them).
constexpr double inverseFactorial(int n) {
  double f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return 1 / f;
}
inline constexpr double kS3 = -inverseFactorial(3), kS5 = inverseFactorial(5),
                        kS7 = -inverseFactorial(7), kS9 = inverseFactorial(9),
                        kS11 = -inverseFactorial(11), kS13 = inverseFactorial(13),
                        kS15 = -inverseFactorial(15), kS17 = inverseFactorial(17);
inline constexpr double kC4 = inverseFactorial(4), kC6 = -inverseFactorial(6),
                        kC8 = inverseFactorial(8), kC10 = -inverseFactorial(10),
                        kC12 = inverseFactorial(12), kC14 = -inverseFactorial(14),
                        kC16 = inverseFactorial(16);
inline constexpr std::int64_t kSignBit = INT64_MIN;
inline constexpr std::int64_t kMagnitudeBits = INT64_MAX;
}  // namespace sine

// sin(n·π/2 + hi + lo) for each lane, where n is an integer (held as a
// double, |n| < 2^51), |hi| <= π/4 + 2^-40 and |lo| <= ulp(hi).
[[gnu::always_inline]] inline Lanes sineOfReduced(Lanes hi, Lanes lo, Lanes n) {
  using namespace sine;
  // z = hi² exactly as zh + zl (Dekker's split of hi into two 26-bit halves),
  // so that the rounding of the square does not reach the result: it was
  // the largest error left, up to 0.3 ulp in cos.
  const Lanes hiSplit = hi * kSplitter;
  const Lanes hh = hiSplit - (hiSplit - hi);
  const Lanes hl = hi - hh;
  const Lanes zh = hi * hi;
  const Lanes zl = ((hh * hh - zh) + 2.0 * hh * hl) + hl * hl;
  const Lanes z = zh;
  const Lanes w = z * z;
  const Lanes v = zh * hi + zl * hi;
  // sin(hi + lo) = hi + hi^3·P(z) + lo·(1 − z/2) to the order that matters.
  const Lanes ps = (kS5 + z * kS7) + w * ((kS9 + z * kS11) + w * ((kS13 + z * kS15) + w * kS17));
  const Lanes sinR = hi - ((z * (0.5 * lo - v * ps) - lo) - v * kS3);
  // cos(hi + lo) = 1 − z/2 + z^2·Q(z) − hi·lo, with 1 − zh/2 split exactly.
  const Lanes pc = z * ((kC4 + z * kC6) + w * ((kC8 + z * kC10) + w * ((kC12 + z * kC14) + w * kC16)));
  const Lanes halfZ = 0.5 * zh;
  const Lanes oneMinus = 1.0 - halfZ;
  const Lanes cosR = oneMinus + (((1.0 - oneMinus) - halfZ) + ((z * pc - 0.5 * zl) - hi * lo));

  // n − 4·round(n/4) is in {−2, …, 2} and ≡ n (mod 4); ±2 both mean "negate".
  const Lanes quarter = (n * 0.25 + kRoundShift) - kRoundShift;
  const Lanes q = n - 4.0 * quarter;
  const LaneMask useCos = (LaneMask)(q * q == 1.0);
  const LaneMask negate = (LaneMask)((q > 1.5) | (q < -0.5));
  const LaneMask picked = ((LaneMask)cosR & useCos) | ((LaneMask)sinR & ~useCos);
  return (Lanes)(picked ^ (negate & kSignBit));
}

// sin x for each lane; lanes with |x| > kSineFastLimit (or not finite) hold
// an unspecified value and have their bit set in outOfRange.
[[gnu::always_inline]] inline Lanes sineLanes(Lanes x, LaneMask& outOfRange) {
  using namespace sine;
  const Lanes absX = (Lanes)((LaneMask)x & kMagnitudeBits);
  outOfRange |= (LaneMask)(!(absX <= kSineFastLimit));

  const Lanes n = (x * kTwoOverPi + kRoundShift) - kRoundShift;
  const Lanes r1 = x - n * kPiOver2Piece1;
  // Two-sums: s + e1 = r1 − n·piece2 and h + e2 = s − n·piece3, exactly.
  const Lanes b = -(n * kPiOver2Piece2);
  const Lanes s = r1 + b;
  const Lanes sb = s - r1;
  const Lanes e1 = (r1 - (s - sb)) + (b - sb);
  const Lanes c = -(n * kPiOver2Piece3);
  const Lanes h = s + c;
  const Lanes hc = h - s;
  const Lanes e2 = (s - (h - hc)) + (c - hc);
  const Lanes tail = (e1 + e2) - n * kPiOver2Tail;
  const Lanes hi = h + tail;
  const Lanes lo = tail - (hi - h);
  return sineOfReduced(hi, lo, n);
}

// Overwrites y[k] with the sine of x[k] wherever |x[k]| > kSineFastLimit or
// x[k] is not finite (NaN for infinities and NaN): the lanes sineLanes
// flagged. Exact reduction of the whole double range, about 60 ns an
// argument so reduced. No allocation.
void sineBeyondFastLimit(const double* x, double* y, std::size_t count) noexcept;

}  // namespace numtext::detail
