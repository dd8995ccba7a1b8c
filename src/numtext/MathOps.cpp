#include "numtext/MathOps.h"

#include <cmath>

#include "numtext/FloatFault.h"

namespace numtext {

std::int64_t Trunc(long double value) {
  // 2^63 is exact in extended; the valid range is [-2^63, 2^63).
  constexpr long double kTwo63 = 9223372036854775808.0L;
  long double t = std::trunc(value);
  if (!(t >= -kTwo63 && t < kTwo63)) throw FloatFault(FloatFaultRule::InvalidOperation);
  return static_cast<std::int64_t>(t);
}

long double Sin(long double value) {
  constexpr long double kTwo63 = 9223372036854775808.0L;
  if (!(std::fabs(value) < kTwo63)) return 0.0L;
  return sinl(value);
}

}  // namespace numtext
