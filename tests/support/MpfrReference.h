#pragma once
// Reference values from MPFR, independent of the code under test.

#include <mpfr.h>

namespace testsupport {

// sin x correctly rounded to double (nearest, ties to even).
inline double correctlyRoundedSin(double x) {
  mpfr_t v;
  mpfr_init2(v, 53);
  mpfr_set_d(v, x, MPFR_RNDN);
  mpfr_sin(v, v, MPFR_RNDN);
  const double result = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  return result;
}

}  // namespace testsupport
