#pragma once

#include <cfloat>

namespace numtext {

static_assert(LDBL_MANT_DIG == 64,
              "long double must be the x87 80-bit extended type with a 64-bit "
              "significand: every table value is defined by that arithmetic");

// The user's number conventions. Only the decimal separator matters: there is
// no grouping on input or output.
struct TFormatSettings {
  char DecimalSeparator;
};

// Process-wide settings, set once at start-up from the system locale before
// any conversion runs; the default assumes a comma.
extern TFormatSettings FormatSettings;

}  // namespace numtext
