#include "GeneralForm.h"

#include <cfenv>
#include <cstdio>

namespace numtext::detail {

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
  std::uint64_t digits = value.significand / 1000;
  int exponent = value.exponent;
  if (value.significand % 1000 >= 500) {
    if (++digits == 1'000'000'000'000'000) {
      digits = 100'000'000'000'000;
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
