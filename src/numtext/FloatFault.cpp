// INTERIM: to be reviewed with the rest of the number-text module.
#include "numtext/FloatFault.h"

#include <cmath>

namespace numtext {

FloatFault::FloatFault(FloatFaultRule rule) : std::runtime_error("floating-point fault"), rule_(rule) {}

namespace {
long double finiteOrOverflow(long double r) {
  if (std::isinf(r)) throw FloatFault(FloatFaultRule::Overflow);
  if (std::isnan(r)) throw FloatFault(FloatFaultRule::InvalidOperation);
  return r;
}
}  // namespace

long double checkedAdd(long double a, long double b) { return finiteOrOverflow(a + b); }
long double checkedSub(long double a, long double b) { return finiteOrOverflow(a - b); }
long double checkedMul(long double a, long double b) { return finiteOrOverflow(a * b); }
long double checkedDiv(long double a, long double b) {
  if (b == 0) throw FloatFault(a == 0 || std::isnan(a) ? FloatFaultRule::InvalidOperation : FloatFaultRule::DivisionByZero);
  return finiteOrOverflow(a / b);
}
double checkedToDouble(long double v) {
  double d = static_cast<double>(v);
  if (std::isinf(d) && !std::isinf(v)) throw FloatFault(FloatFaultRule::Overflow);
  return d;
}

}  // namespace numtext
