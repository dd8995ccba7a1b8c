#pragma once

// A deliberately naive second reading of the number grammar, kept apart from
// the reader under test so that the two can only agree by both being right:
//   [spaces] [+|-] [digits] [sep [digits]] [(E|e) [+|-] [digits]] [spaces]
// with at least one digit or the separator before the exponent, "space" being
// U+0020 only and digits ASCII.

#include <string>
#include <string_view>

namespace fuzzcheck {

struct GrammarReading {
  bool accepted = false;
  bool onlySpaces = false;  // empty, or nothing but U+0020
  // For an accepted text: the same number as strtold reads it in the C
  // locale ("-12.5e-3"); the empty exponent is left out because it means 0.
  std::string canonical;
};

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

inline GrammarReading readGrammar(std::string_view t, char separator) {
  GrammarReading r;
  std::size_t i = 0;
  const std::size_t n = t.size();
  while (i < n && t[i] == ' ') ++i;
  if (i == n) {
    r.onlySpaces = true;
    return r;
  }
  std::string sign;
  if (t[i] == '+' || t[i] == '-') sign = t[i++];
  std::size_t intBegin = i;
  while (i < n && isAsciiDigit(t[i])) ++i;
  std::string_view intDigits = t.substr(intBegin, i - intBegin);
  bool hasSeparator = i < n && t[i] == separator;
  std::string_view fracDigits;
  if (hasSeparator) {
    std::size_t fracBegin = ++i;
    while (i < n && isAsciiDigit(t[i])) ++i;
    fracDigits = t.substr(fracBegin, i - fracBegin);
  }
  if (intDigits.empty() && !hasSeparator) return r;
  std::string exponent;
  if (i < n && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    std::string expSign;
    if (i < n && (t[i] == '+' || t[i] == '-')) expSign = t[i++];
    std::size_t expBegin = i;
    while (i < n && isAsciiDigit(t[i])) ++i;
    if (i > expBegin) exponent = "e" + expSign + std::string(t.substr(expBegin, i - expBegin));
  }
  while (i < n && t[i] == ' ') ++i;
  if (i != n) return r;
  r.accepted = true;
  r.canonical = sign + (intDigits.empty() ? "0" : std::string(intDigits)) + "." +
                (fracDigits.empty() ? "0" : std::string(fracDigits)) + exponent;
  return r;
}

}  // namespace fuzzcheck
