#pragma once

#include <cstdint>

namespace numtext::detail {

// A positive value reduced to 18 significant decimal digits:
// significand · 10^(exponent − 17), with 10^17 <= significand < 10^18.
struct Decimal18 {
  std::uint64_t significand;
  int exponent;
};

// The exact value of the finite, positive extended number magnitude rounded
// to 18 significant digits, nearest, ties to even, whatever the FPU's
// rounding mode. Slow (a decimal conversion of the whole binary value; about
// 0.3 to 10 microseconds by magnitude), so it serves only values of 1E18 and
// more. Allocates nothing.
Decimal18 roundTo18Digits(long double magnitude) noexcept;

// Writes the general form of ±value, value = d.significand · 10^exponent
// taken from an 18-digit reduction: the 18 digits rounded to 15, a 5 or more
// in the 16th digit rounding away from zero, trailing zeros dropped, the
// separator only before remaining decimals, then "E" and the exponent
// without plus sign or leading zeros ("1E18", "-1,5E20"). Returns the
// number of characters written (at most 22). Allocates nothing.
int writeGeneralForm(bool negative, Decimal18 value, char separator,
                     char* out) noexcept;

}  // namespace numtext::detail
