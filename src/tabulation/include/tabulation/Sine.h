#pragma once

#include <cstddef>

namespace tabulation {

// y[k] = sin x[k] (radians) for k < count, each within one unit in the last
// place of the correctly rounded sine. Fast for |x| <= 2^21 (about 9 ns a
// point); larger arguments take the exact reduction (about 60 ns each). x and
// y must not overlap. No allocation, never throws.
void sinOfDoubles(const double* x, double* y, std::size_t count) noexcept;

// The same for one argument.
double sinOfDouble(double x) noexcept;

}  // namespace tabulation
