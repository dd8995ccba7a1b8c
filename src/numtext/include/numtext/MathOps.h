#pragma once

#include <cstdint>

namespace numtext {

// Toward zero into signed 64 bits. Throws FloatFault(InvalidOperation) for NaN
// or a value whose truncation does not fit, i.e. outside [-2^63, 2^63).
// Exact; independent of the FPU's rounding mode.
std::int64_t Trunc(long double value);

// Sine in radians, accurate to the last bit or so for every argument below
// 2^63 in magnitude (full range reduction, not the x87 instruction's 66-bit
// pi). Arguments of magnitude 2^63 or more (and infinities) give +0; NaN
// gives NaN. Never throws.
long double Sin(long double value);

}  // namespace numtext
