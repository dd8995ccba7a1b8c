#include "tabulation/Sine.h"

#include <cstring>

#include "numtext/SineKernel.h"

namespace tabulation {

void sinOfDoubles(const double* x, double* y, std::size_t count) noexcept {
  using namespace numtext::detail;
  LaneMask outOfRange{};
  std::size_t k = 0;
  for (; k + kLaneCount <= count; k += kLaneCount) {
    Lanes v;
    std::memcpy(&v, x + k, sizeof v);
    const Lanes r = sineLanes(v, outOfRange);
    std::memcpy(y + k, &r, sizeof r);
  }
  if (k < count) {
    Lanes v{};
    std::memcpy(&v, x + k, (count - k) * sizeof(double));
    const Lanes r = sineLanes(v, outOfRange);
    std::memcpy(y + k, &r, (count - k) * sizeof(double));
  }
  bool anyOutOfRange = false;
  for (int lane = 0; lane < kLaneCount; ++lane) anyOutOfRange |= outOfRange[lane] != 0;
  if (anyOutOfRange) sineBeyondFastLimit(x, y, count);
}

double sinOfDouble(double x) noexcept {
  double y;
  sinOfDoubles(&x, &y, 1);
  return y;
}

}  // namespace tabulation
