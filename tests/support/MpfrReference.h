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

namespace testsupport {

// MPFR numbers shaped like one IEEE binary format: `bits` of significand, the
// format's exponent range and its subnormals, so that every operation is
// rounded once, to nearest with ties to even, exactly as the hardware does.
// Restores MPFR's exponent range when it goes.
class MpfrFormat {
 public:
  // MPFR's exponent e means 0.1b… × 2^e: the largest finite value of a format
  // with maximum exponent E is below 2^(E+1), the smallest subnormal is
  // 2^(minNormal − bits + 1).
  MpfrFormat(int bits, int maxExponent, int minNormalExponent)
      : bits_(bits), savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax()) {
    mpfr_set_emax(maxExponent + 1);
    mpfr_set_emin(minNormalExponent - bits + 2);
  }
  ~MpfrFormat() {
    mpfr_set_emin(savedMin_);
    mpfr_set_emax(savedMax_);
  }
  MpfrFormat(const MpfrFormat&) = delete;
  MpfrFormat& operator=(const MpfrFormat&) = delete;

  static MpfrFormat extended() { return MpfrFormat(64, 16383, -16382); }
  static MpfrFormat binary64() { return MpfrFormat(53, 1023, -1022); }

  int bits() const { return bits_; }

 private:
  int bits_;
  mpfr_exp_t savedMin_, savedMax_;
};

// One number of a format, with the operations the tests need, each rounded
// once into the format (an overflow gives an infinity).
class Rounded {
 public:
  Rounded(const MpfrFormat& format, long double v) : format_(&format) {
    mpfr_init2(v_, format.bits());
    finish(mpfr_set_ld(v_, v, MPFR_RNDN));
  }
  Rounded(const Rounded& other) : format_(other.format_) {
    mpfr_init2(v_, format_->bits());
    mpfr_set(v_, other.v_, MPFR_RNDN);
  }
  Rounded& operator=(const Rounded&) = delete;
  ~Rounded() { mpfr_clear(v_); }

  friend Rounded operator+(const Rounded& a, const Rounded& b) { return a.apply(mpfr_add, b); }
  friend Rounded operator-(const Rounded& a, const Rounded& b) { return a.apply(mpfr_sub, b); }
  friend Rounded operator*(const Rounded& a, const Rounded& b) { return a.apply(mpfr_mul, b); }
  friend Rounded operator/(const Rounded& a, const Rounded& b) { return a.apply(mpfr_div, b); }

  long double value() const { return mpfr_get_ld(v_, MPFR_RNDN); }
  double toDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }
  bool isInf() const { return mpfr_inf_p(v_) != 0; }
  mpfr_srcptr get() const { return v_; }

 private:
  template <class Operation>
  Rounded apply(Operation operation, const Rounded& b) const {
    Rounded result(*format_, 0.0L);
    result.finish(operation(result.v_, v_, b.v_, MPFR_RNDN));
    return result;
  }
  void finish(int ternary) { mpfr_subnormalize(v_, mpfr_check_range(v_, ternary, MPFR_RNDN), MPFR_RNDN); }

  const MpfrFormat* format_;
  mpfr_t v_;
};

}  // namespace testsupport
