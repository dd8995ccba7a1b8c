// INTERIM: grammar check plus strtold; to be replaced by the exact reader.
#include "numtext/StrToFloat.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace numtext {

ConversionError::ConversionError(ConversionRule rule)
    : std::runtime_error("conversion error"), rule_(rule) {}

long double StrToFloat(std::string_view t, const TFormatSettings& s) {
  std::size_t i = 0, n = t.size();
  while (i < n && t[i] == ' ') ++i;
  std::size_t last = n;
  while (last > i && t[last - 1] == ' ') --last;
  if (i == last) throw ConversionError(ConversionRule::EmptyText);
  std::string c;
  if (t[i] == '+' || t[i] == '-') c += t[i++];
  bool mant = false;
  while (i < last && t[i] >= '0' && t[i] <= '9') { c += t[i++]; mant = true; }
  if (i < last && t[i] == s.DecimalSeparator) {
    c += '.'; ++i; mant = true;
    while (i < last && t[i] >= '0' && t[i] <= '9') c += t[i++];
  }
  if (!mant) throw ConversionError(ConversionRule::MissingMantissa);
  if (c == "." || c == "+." || c == "-.") c.insert(c.size() - 1, "0");
  if (i < last && (t[i] == 'e' || t[i] == 'E')) {
    ++i; std::string e = "e";
    if (i < last && (t[i] == '+' || t[i] == '-')) e += t[i++];
    bool d = false;
    while (i < last && t[i] >= '0' && t[i] <= '9') { e += t[i++]; d = true; }
    if (d) c += e;
  }
  if (i != last) throw ConversionError(ConversionRule::UnexpectedCharacter);
  errno = 0;
  long double v = std::strtold(c.c_str(), nullptr);
  if (std::isinf(v)) throw ConversionError(ConversionRule::OutOfRange);
  return v;
}

long double StrToFloat(std::string_view text) { return StrToFloat(text, FormatSettings); }

}  // namespace numtext
