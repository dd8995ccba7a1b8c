#pragma once

#include <cstdint>

#include "Uint128.h"
#include "numtext/SoftExtended.h"

namespace numtext::detail {

struct RoundedSoftExtended {
  SoftExtended value;
  bool overflow;  // the rounded magnitude is beyond the largest finite value; value is then unset
};

// The reader's exact form: (m + δ) × 2^binaryExponent rounded to the nearest
// extended value, ties to even, where δ is 0 when !sticky and some value in
// (0, 1) otherwise. When sticky is set, m must carry at least 65 bits so that
// the half-ulp bit is one of m's own. Results below the normal range are
// subnormals rounded once, or a signed zero.
RoundedSoftExtended roundToSoftExtended(Uint128 m, std::int64_t binaryExponent, bool sticky, bool negative) noexcept;

}  // namespace numtext::detail
