#include "GeneralForm.h"

#include <array>
#include <cfenv>
#include <cstdio>

#include "PowersOf10.h"
#include "Uint128.h"

namespace numtext::detail {
namespace {

// 10^-q ≈ (high · 2^64 + low) · 2^-exponent, high >= 2^63, never above the
// true value and less than 2 units of low below it. Built by dividing a
// 256-bit mantissa by ten q times: each step loses under 2^-251 relatively,
// far below the 128 bits kept.
struct InversePowerOf10 {
  std::uint64_t high;
  std::uint64_t low;
  int exponent;
};

// Enough for the decades of values below 2^(kMaxQuickBinaryExponent + 1).
constexpr int kMaxInverseExponent = ((kMaxQuickBinaryExponent * 78913) >> 18) + 1 - 17;

constexpr std::array<InversePowerOf10, kMaxInverseExponent + 1> kInversePowersOf10 = [] {
  std::array<InversePowerOf10, kMaxInverseExponent + 1> table{};
  std::uint64_t a[4] = {std::uint64_t{1} << 63, 0, 0, 0};  // most significant first
  int exponent = 255;
  for (int q = 0;; ++q) {
    table[static_cast<std::size_t>(q)] = {a[0], a[1], exponent - 128};
    if (q == kMaxInverseExponent) break;
    Uint128 remainder = 0;
    for (std::uint64_t& limb : a) {
      const Uint128 current = (remainder << 64) | limb;
      limb = static_cast<std::uint64_t>(current / 10);
      remainder = current % 10;
    }
    while ((a[0] >> 63) == 0) {
      for (int i = 0; i < 3; ++i) a[i] = (a[i] << 1) | (a[i + 1] >> 63);
      a[3] <<= 1;
      ++exponent;
    }
  }
  return table;
}();

}  // namespace

bool roundTo18DigitsQuick(std::uint64_t significand, int binaryExponent,
                          Decimal18& result) noexcept {
  // floor(binaryExponent · log10 2) (exact for exponents below 1650): the
  // decade is this or the next one.
  int decade = (binaryExponent * 78913) >> 18;
  for (int attempt = 0; attempt < 2; ++attempt, ++decade) {
    const InversePowerOf10& inverse = kInversePowersOf10[static_cast<std::size_t>(decade - 17)];
    // product = significand · (high · 2^64 + low), 192 bits; upper holds
    // its bits 64 to 191 (no overflow: the sum stays below 2^128 − 2^64).
    const Uint128 lowProduct = static_cast<Uint128>(significand) * inverse.low;
    const Uint128 upper = static_cast<Uint128>(significand) * inverse.high + (lowProduct >> 64);
    // The product has `fractionBits` bits below the units; 62 to 72 of them
    // lie in upper.
    const int fractionBits = inverse.exponent + 63 - binaryExponent - 64;
    const Uint128 integer = upper >> fractionBits;
    if (integer >= kPowersOf10[18]) continue;  // the next decade
    const Uint128 fraction = upper & ((Uint128{1} << fractionBits) - 1);
    const Uint128 half = Uint128{1} << (fractionBits - 1);
    // The true fraction exceeds the computed one by less than 2^65 units of
    // the product, i.e. 2 units of `fraction` (plus the dropped low word).
    std::uint64_t r18;
    if (fraction > half) {
      r18 = static_cast<std::uint64_t>(integer) + 1;
    } else if (fraction + 3 <= half) {
      r18 = static_cast<std::uint64_t>(integer);
    } else {
      return false;
    }
    result = r18 == kPowersOf10[18] ? Decimal18{kPowersOf10[17], decade + 1} : Decimal18{r18, decade};
    return true;
  }
  return false;
}

Decimal18 roundTo18Digits(long double magnitude) noexcept {
  // glibc prints the exact binary value rounded in the current rounding
  // mode, so the mode is pinned to nearest (ties to even) for the call.
  const int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.17Le", magnitude);
  if (mode != FE_TONEAREST) std::fesetround(mode);

  // "d.ddddddddddddddddde+XXXX". The radix character follows LC_NUMERIC,
  // which a GUI toolkit may have set to the user's locale, so only digits
  // count before the 'e'.
  Decimal18 result{0, 0};
  int i = 0;
  for (; i < length && text[i] != 'e'; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      result.significand = result.significand * 10 + static_cast<unsigned>(text[i] - '0');
    }
  }
  bool negativeExponent = false;
  if (++i < length && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
  for (; i < length; ++i) result.exponent = result.exponent * 10 + (text[i] - '0');
  if (negativeExponent) result.exponent = -result.exponent;
  return result;
}

int writeGeneralForm(bool negative, Decimal18 value, char separator, char* out) noexcept {
  // 18 digits to 15: drop three, the dropped 5 or more rounding up.
  std::uint64_t digits = value.significand / kPowersOf10[3];
  int exponent = value.exponent;
  if (value.significand % kPowersOf10[3] >= 5 * kPowersOf10[2]) {
    if (++digits == kPowersOf10[15]) {
      digits = kPowersOf10[14];
      ++exponent;
    }
  }
  int count = 15;
  while (digits % 10 == 0) {
    digits /= 10;
    --count;
  }

  char* p = out;
  if (negative) *p++ = '-';
  char buffer[15] = {};
  for (int j = count - 1; j >= 0; --j) {
    buffer[j] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  *p++ = buffer[0];
  if (count > 1) {
    *p++ = separator;
    for (int j = 1; j < count; ++j) *p++ = buffer[j];
  }
  *p++ = 'E';
  // Only magnitudes of 1E18 and more come here, so the exponent is positive.
  char exponentText[6];
  int n = 0;
  do {
    exponentText[n++] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  } while (exponent != 0);
  while (n > 0) *p++ = exponentText[--n];
  return static_cast<int>(p - out);
}

}  // namespace numtext::detail
