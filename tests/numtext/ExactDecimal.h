#pragma once

// Test oracle: the exact decimal text of m × 2^e, by schoolbook arithmetic in
// base 10^9 (independent of the reader's own big integers).

#include <cstdint>
#include <string>
#include <vector>

namespace numtext::testing {

// Digits of m × 2^e without the decimal exponent; e < 0 means digits × 10^e.
// Returns the integer digit string for m × 2^max(e,0) × 5^max(-e,0).
inline std::string exactDigits(unsigned __int128 m, int e) {
  std::vector<std::uint32_t> limbs;  // base 1e9, least significant first
  while (m != 0) {
    limbs.push_back(static_cast<std::uint32_t>(m % 1000000000u));
    m /= 1000000000u;
  }
  auto mul = [&](std::uint32_t f) {
    std::uint64_t carry = 0;
    for (auto& l : limbs) {
      carry += static_cast<std::uint64_t>(l) * f;
      l = static_cast<std::uint32_t>(carry % 1000000000u);
      carry /= 1000000000u;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
      carry /= 1000000000u;
    }
  };
  for (int k = e; k > 0; k -= 29) mul(k >= 29 ? 1u << 29 : 1u << k);
  for (int k = -e; k > 0; k -= 13) {
    std::uint32_t p = 1;
    for (int i = 0; i < (k >= 13 ? 13 : k); ++i) p *= 5;
    mul(p);
  }
  std::string out = limbs.empty() ? "0" : std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    out += std::string(9 - part.size(), '0') + part;
  }
  return out;
}

// "d1,d2d3...dnE<exp>" for m × 2^e with the given separator.
inline std::string exactDecimal(unsigned __int128 m, int e, char separator) {
  std::string digits = exactDigits(m, e);
  const long long exponent = static_cast<long long>(digits.size()) - 1 + (e < 0 ? e : 0);
  std::string out = digits.substr(0, 1);
  if (digits.size() > 1) out += separator + digits.substr(1);
  return out + "E" + std::to_string(exponent);
}

}  // namespace numtext::testing
