#pragma once

#include <stdexcept>
#include <string_view>

#include "numtext/FormatSettings.h"

namespace numtext {

// Which reading rule a text broke.
enum class ConversionRule {
  EmptyText,            // nothing but spaces, or nothing at all
  MissingMantissa,      // no digit and no separator before the exponent or end
  UnexpectedCharacter,  // a character the grammar has no place for
  OutOfRange,           // finite text whose value is beyond the extended range
};

class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(ConversionRule rule);
  ConversionRule rule() const noexcept { return rule_; }

 private:
  ConversionRule rule_;
};

// Reads a decimal number: [spaces][+|-][digits][sep digits][(E|e)[+|-][digits]][spaces]
// where "space" is U+0020 only, digits are ASCII, sep is settings.DecimalSeparator,
// and at least one digit or the separator stands before the exponent. An
// exponent without digits is 0. Correctly rounded to the nearest extended value,
// ties to even; values below the extended range underflow to a subnormal or 0
// without error. Linear time in the text's length; allocates nothing that
// outlives the call.
// Throws ConversionError for any text outside the grammar or a value whose
// magnitude rounds beyond LDBL_MAX.
long double StrToFloat(std::string_view text, const TFormatSettings& settings);
long double StrToFloat(std::string_view text);  // uses FormatSettings

}  // namespace numtext
