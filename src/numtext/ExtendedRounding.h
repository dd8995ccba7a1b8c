#pragma once

#include <cstdint>

#include "Uint128.h"

namespace numtext::detail {

// The x87 extended format: 64-bit significand with an explicit integer bit,
// 15-bit exponent biased by 16383. The value of significand m (integer bit
// set) and biased exponent b is m × 2^(b - 16383 - 63); the subnormals have
// b = 0 and share the weight of b = 1.
inline constexpr int kExponentBias = 16383;
inline constexpr int kMaxBiasedExponent = 0x7FFE;
inline constexpr std::int64_t kSubnormalUlpExponent = 1 - kExponentBias - 63;  // 2^-16445

struct RoundedExtended {
  long double value;
  bool overflow;  // the rounded magnitude is beyond LDBL_MAX; value is then unset
};

// Rounds (m + δ) × 2^binaryExponent to the nearest extended value, ties to
// even, where δ is 0 when !sticky and some value in (0, 1) otherwise. When
// sticky is set, m must carry at least 65 bits so that the half-ulp bit is one
// of m's own. Integer work only: the result does not depend on the FPU's
// rounding mode or precision control.
RoundedExtended roundToExtended(Uint128 m, std::int64_t binaryExponent, bool sticky, bool negative);

// Bit pattern to value, for a significand and a biased exponent as stored.
long double extendedFromBits(std::uint64_t significand, unsigned biasedExponent, bool negative);

}  // namespace numtext::detail
