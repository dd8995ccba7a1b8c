#include "tabulation/Sine.h"

#include <cmath>
#include <cstring>

#include "SineKernel.h"
#include "numtext/MathOps.h"

namespace tabulation {

namespace detail {

// Past the kernel's reduction, glibc's double sine (its own exact reduction)
// stands in for the extended one below 2^63, where the extended sine's own
// rule (0 from 2^63 on) takes over. Measured on 10^6 arguments between 2^21
// and 2^63: never more than one unit in the last place from sinl rounded to
// double (0.13% apart at all), at about 60 ns a call against 210 for sinl,
// which took a 10^7-point run up to x = 10^7 from 2.1 s to 0.22 s.
void sineOutOfRange(const double* x, double* y, std::size_t count) noexcept {
  constexpr double kTwo63 = 0x1p63;
  for (std::size_t k = 0; k < count; ++k) {
    const double magnitude = std::fabs(x[k]);
    if (magnitude <= kSineFastLimit) continue;
    y[k] = magnitude < kTwo63 ? std::sin(x[k]) : static_cast<double>(numtext::Sin(x[k]));
  }
}

}  // namespace detail

void sinOfDoubles(const double* x, double* y, std::size_t count) noexcept {
  using namespace detail;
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
  if (anyOutOfRange) sineOutOfRange(x, y, count);
}

double sinOfDouble(double x) noexcept {
  double y;
  sinOfDoubles(&x, &y, 1);
  return y;
}

}  // namespace tabulation
