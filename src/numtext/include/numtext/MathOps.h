#pragma once

#include <cstdint>

namespace numtext {

// Toward zero into signed 64 bits. Throws FloatFault(InvalidOperation) for NaN
// or a value whose truncation does not fit.
std::int64_t Trunc(long double value);

// Sine in radians; arguments of magnitude 2^63 or more (and infinities) give 0.
long double Sin(long double value);

}  // namespace numtext
