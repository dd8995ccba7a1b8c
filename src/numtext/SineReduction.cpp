// The sine past the vector kernel's reduction, and numtext::Sin.
//
// Payne–Hanek: with |x| = m·2^e (m the 53-bit significand), x·2/π mod 4 is
// m times the bits of 2/π from weight 2^(1−e) on, as an integer product:
// earlier bits only add multiples of 4, later ones less than 2^-201 to the
// fraction. The doubles nearest to a multiple of π/2 leave a fraction of
// about 2^-62, so the 254 fraction bits kept carry at least 130 significant
// ones and r = fraction·π/2 is taken to 125 bits before it goes to the
// kernel's polynomial as a pair hi + lo.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Uint128.h"
#include "numtext/MathOps.h"
#include "numtext/SineKernel.h"

namespace numtext {

namespace detail {

namespace {

// The first 1280 bits of 2/π after the binary point, most significant first:
// floor(2/π · 2^1280) from MPFR (mpfr_const_pi at 1400 bits, 2 divided by it,
// scaled by 2^1280, truncated), cut into 64-bit words. Enough for the
// largest double: its window ends at bit 1225.
constexpr std::uint64_t kTwoOverPiBits[] = {
    0xA2F9836E4E441529u, 0xFC2757D1F534DDC0u, 0xDB6295993C439041u, 0xFE5163ABDEBBC561u,
    0xB7246E3A424DD2E0u, 0x06492EEA09D1921Cu, 0xFE1DEB1CB129A73Eu, 0xE88235F52EBB4484u,
    0xE99C7026B45F7E41u, 0x3991D639835339F4u, 0x9C845F8BBDF9283Bu, 0x1FF897FFDE05980Fu,
    0xEF2F118B5A0A6D1Fu, 0x6D367ECF27CB09B7u, 0x4F463F669E5FEA2Du, 0x7527BAC7EBE5F17Bu,
    0x3D0739F78A5292EAu, 0x6BFB5FB11F8D5D08u, 0x56033046FC7B6BABu, 0xF0CFBC209AF4361Du,
};
constexpr int kTwoOverPiWords = sizeof kTwoOverPiBits / sizeof kTwoOverPiBits[0];

// π/2 · 2^127, rounded (MPFR, the same way): 128 bits, the top one set.
constexpr Uint128 kPiOver2Scaled =
    (static_cast<Uint128>(0xC90FDAA22168C234u) << 64) | 0xC4C6628B80DC1CD1u;

// Bits p … p+63 of 2/π (bit 1 is the first after the point); bits before
// the first and after the table are zero.
std::uint64_t twoOverPiBits(int p) {
  if (p <= 0) return p <= -63 ? 0 : twoOverPiBits(1) >> (1 - p);
  const int word = (p - 1) / 64, offset = (p - 1) % 64;
  auto at = [](int i) { return i < kTwoOverPiWords ? kTwoOverPiBits[i] : std::uint64_t{0}; };
  return offset == 0 ? at(word) : (at(word) << offset) | (at(word + 1) >> (64 - offset));
}

// A 256-bit unsigned integer, most significant word first.
using Wide = std::uint64_t[4];

// The 128 bits of v from its leading one down, M ≈ v · 2^shift (truncated).
// v must not be zero.
Uint128 leading128(const Wide v, int& shift) {
  int first = 0;
  while (v[first] == 0) ++first;
  const int skip = first * 64 + __builtin_clzll(v[first]);  // leading zero bits
  auto word = [&](int bit) {  // the 64 bits from bit `bit` (0 = the top) on
    const int i = bit / 64, o = bit % 64;
    const std::uint64_t a = i < 4 ? v[i] : 0, b = i + 1 < 4 ? v[i + 1] : 0;
    return o == 0 ? a : (a << o) | (b >> (64 - o));
  };
  shift = 128 - (256 - skip);
  return (static_cast<Uint128>(word(skip)) << 64) | word(skip + 64);
}

struct Reduced {
  double hi, lo;  // r = hi + lo, |r| <= π/4
  int quadrant;   // |x| = (4j + quadrant)·π/2 + r for some integer j
};

// |x| reduced modulo π/2, for finite x with |x| >= 1.
Reduced reduce(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = biased - 1075;

  // P = m · (bits e−1 … e+254 of 2/π) mod 2^256; x·2/π ≡ P · 2^-254 (mod 4).
  const int p0 = e - 1;
  const std::uint64_t w[4] = {twoOverPiBits(p0), twoOverPiBits(p0 + 64), twoOverPiBits(p0 + 128),
                              twoOverPiBits(p0 + 192)};
  Wide product;
  Uint128 carry = 0;
  for (int i = 3; i >= 0; --i) {
    carry += static_cast<Uint128>(m) * w[i];
    product[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  int quadrant = static_cast<int>(product[0] >> 62);
  product[0] &= ~(std::uint64_t{3} << 62);
  // A fraction of a half or more belongs to the next quadrant: f − 1, whose
  // magnitude is 2^254 − F.
  const bool negative = (product[0] >> 61) != 0;
  if (negative) {
    quadrant = (quadrant + 1) & 3;
    std::uint64_t borrow = 0;
    for (int i = 3; i >= 0; --i) {
      const std::uint64_t v = product[i];
      product[i] = 0 - v - borrow;
      borrow = (v != 0) | (borrow & (v == 0));
    }
    product[0] &= ~(std::uint64_t{3} << 62);
  }
  if ((product[0] | product[1] | product[2] | product[3]) == 0) return {0.0, 0.0, quadrant};

  // |f| = F · 2^-254 ≈ M · 2^(-254 − shift); r = |f| · π/2.
  int shift;
  const Uint128 f = leading128(product, shift);
  const auto fHigh = static_cast<std::uint64_t>(f >> 64), fLow = static_cast<std::uint64_t>(f);
  const auto pHigh = static_cast<std::uint64_t>(kPiOver2Scaled >> 64),
             pLow = static_cast<std::uint64_t>(kPiOver2Scaled);
  // The top 128 bits of the 256-bit product f · (π/2 · 2^127); the dropped
  // low word costs at most 2^-126 relatively.
  const Uint128 cross = static_cast<Uint128>(fHigh) * pLow + ((static_cast<Uint128>(fLow) * pHigh));
  const bool crossCarry = cross < static_cast<Uint128>(fHigh) * pLow;
  const Uint128 middle = (static_cast<Uint128>(fLow) * pLow >> 64) + static_cast<std::uint64_t>(cross);
  Uint128 top = static_cast<Uint128>(fHigh) * pHigh + (cross >> 64) +
                (static_cast<Uint128>(crossCarry) << 64) + (middle >> 64);
  // r = top · 2^(128 − 254 − shift − 127); top >= 2^126, so at most one
  // normalising shift.
  int exponent = 128 - 254 - shift - 127;
  if ((top >> 127) == 0) {
    top = (top << 1) | ((middle >> 63) & 1);
    --exponent;
  }
  // hi: the top 53 bits, exactly; lo: the 75 below them, rounded once.
  const std::uint64_t head = static_cast<std::uint64_t>(top >> 64) & ~std::uint64_t{0x7FF};
  const Uint128 rest = top - (static_cast<Uint128>(head) << 64);
  const double hi = std::ldexp(static_cast<double>(head), exponent + 64);
  const double lo = std::ldexp(static_cast<double>(rest), exponent);
  const double sum = hi + lo;
  const double hiR = negative ? -sum : sum;
  const double loR = negative ? -(lo - (sum - hi)) : lo - (sum - hi);
  return {hiR, loR, quadrant};
}

double sineOfLargeArgument(double x) {
  if (!std::isfinite(x)) return x - x;  // NaN for infinities and NaN
  const Reduced r = reduce(std::fabs(x));
  const Lanes y = sineOfReduced(Lanes{r.hi, 0.0}, Lanes{r.lo, 0.0}, Lanes{static_cast<double>(r.quadrant), 0.0});
  return x < 0 ? -y[0] : y[0];
}

}  // namespace

void sineBeyondFastLimit(const double* x, double* y, std::size_t count) noexcept {
  for (std::size_t k = 0; k < count; ++k) {
    if (!(std::fabs(x[k]) <= kSineFastLimit)) y[k] = sineOfLargeArgument(x[k]);
  }
}

}  // namespace detail

double Sin(double x) noexcept {
  detail::LaneMask beyond{};
  const detail::Lanes y = detail::sineLanes(detail::Lanes{x, 0.0}, beyond);
  return beyond[0] != 0 ? detail::sineOfLargeArgument(x) : y[0];
}

}  // namespace numtext
