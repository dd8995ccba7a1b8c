#pragma once
// The tests' oracles (strtold, printf, MPFR, the x87 unit itself) work on
// long double. On x86-64 that is the x87 type, whose 10 bytes are those of
// numtext::Extended of either kind, so values cross over bit for bit.

#include <cfloat>
#include <cstring>

#include "numtext/Extended.h"

static_assert(LDBL_MANT_DIG == 64, "these oracles need long double to be the x87 type");

namespace testsupport {

inline long double toLongDouble(numtext::Extended v) {
  const numtext::ExtendedBits bits = numtext::bitsOf(v);
  long double x;
  std::memset(&x, 0, sizeof x);
  std::memcpy(&x, &bits.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.signAndExponent, 2);
  return x;
}

inline numtext::Extended toExtended(long double x) {
  numtext::ExtendedBits bits;
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return numtext::extendedFromBits(bits);
}

}  // namespace testsupport
