#include "ExtendedRounding.h"

#include <cstring>

namespace numtext::detail {

namespace {
int bitLength(Uint128 m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  if (high != 0) return 128 - __builtin_clzll(high);
  const auto low = static_cast<std::uint64_t>(m);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}
}  // namespace

long double extendedFromBits(std::uint64_t significand, unsigned biasedExponent, bool negative) {
  unsigned char bytes[sizeof(long double)] = {};
  const auto signAndExponent = static_cast<std::uint16_t>(biasedExponent | (negative ? 0x8000u : 0u));
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signAndExponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

RoundedExtended roundToExtended(Uint128 m, std::int64_t binaryExponent, bool sticky, bool negative) {
  const int length = bitLength(m);
  // Drop the bits below the result's ulp: 64 bits kept for a normal result,
  // fewer where the ulp is pinned at the subnormal weight.
  std::int64_t shift = length - 64;
  if (shift < kSubnormalUlpExponent - binaryExponent) shift = kSubnormalUlpExponent - binaryExponent;

  std::uint64_t kept = 0;
  if (shift <= 0) {
    kept = static_cast<std::uint64_t>(m << -shift);  // exact
  } else if (shift <= length) {
    const Uint128 half = Uint128{1} << (shift - 1);
    const Uint128 low = m & ((half << 1) - 1);
    Uint128 top = shift == 128 ? 0 : m >> shift;
    if (low > half || (low == half && (sticky || (top & 1)))) ++top;
    if (top >> 64) {  // carried into a 65th bit
      top >>= 1;
      ++shift;
    }
    kept = static_cast<std::uint64_t>(top);
  }  // else the value is below half the smallest subnormal: zero

  if (kept == 0) return {extendedFromBits(0, 0, negative), false};
  const std::int64_t resultExponent = binaryExponent + shift;  // value = kept × 2^resultExponent
  if ((kept >> 63) == 0) return {extendedFromBits(kept, 0, negative), false};  // subnormal
  const std::int64_t biased = resultExponent + 63 + kExponentBias;
  if (biased > kMaxBiasedExponent) return {0.0L, true};
  return {extendedFromBits(kept, static_cast<unsigned>(biased), negative), false};
}

}  // namespace numtext::detail
