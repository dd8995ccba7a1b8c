#pragma once

#include <cstdint>

#include "Uint128.h"
#include "numtext/Extended.h"
#include "numtext/SoftExtended.h"

namespace numtext::detail {

// The x87 extended format: 64-bit significand with an explicit integer bit,
// 15-bit exponent biased by 16383. The value of significand m (integer bit
// set) and biased exponent b is m × 2^(b - 16383 - 63); the subnormals have
// b = 0 and share the weight of b = 1.

struct RoundedSoftExtended {
  SoftExtended value;
  bool overflow;  // the rounded magnitude is beyond the largest finite value; value is then unset
};
struct RoundedExtended {
  Extended value;
  bool overflow;  // the rounded magnitude is beyond the largest finite value; value is then unset
};

// Rounds (m + δ) × 2^binaryExponent to the nearest extended value, ties to
// even, where δ is 0 when !sticky and some value in (0, 1) otherwise. When
// sticky is set, m must carry at least 65 bits so that the half-ulp bit is one
// of m's own. Results below the normal range are subnormals rounded once, or
// a signed zero. Integer work only: the result does not depend on the FPU's
// rounding mode or precision control. The reader's exact form and the
// software type's arithmetic share it.
RoundedSoftExtended roundToSoftExtended(Uint128 m, std::int64_t binaryExponent, bool sticky, bool negative) noexcept;
RoundedExtended roundToExtended(Uint128 m, std::int64_t binaryExponent, bool sticky, bool negative) noexcept;

// Bit pattern to value, for a significand and a biased exponent as stored.
Extended extendedFromBits(std::uint64_t significand, unsigned biasedExponent, bool negative) noexcept;

}  // namespace numtext::detail
