// StrToFloat on arbitrary bytes, under ',' and under '.'. A text is accepted
// exactly when the naive grammar reading accepts it, and then its value is
// bit for bit what glibc's correctly rounded strtold gives for the same
// number written the C way; an overflow in strtold is exactly the
// OutOfRange refusal. Any other outcome aborts with the text printed.

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string_view>

#include "ReadingGrammar.h"
#include "numtext/StrToFloat.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view text, char separator) {
  std::fprintf(stderr, "StrToFloat fault: %s; separator '%c'; text (%zu bytes): \"", what,
               separator, text.size());
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') std::fputc(c, stderr);
    else std::fprintf(stderr, "\\x%02x", c);
  }
  std::fputs("\"\n", stderr);
  std::abort();
}

// Sign, exponent and significand: the 10 meaningful bytes of an x87 value.
bool sameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

long double cLocaleStrtold(const std::string& text) {
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtold_l(text.c_str(), nullptr, c);
}

void checkOne(std::string_view text, char separator) {
  fuzzcheck::GrammarReading g = fuzzcheck::readGrammar(text, separator);
  numtext::TFormatSettings settings{separator};
  long double got = 0;
  bool threw = false;
  numtext::ConversionRule rule{};
  try {
    got = numtext::StrToFloat(text, settings);
  } catch (const numtext::ConversionError& e) {
    threw = true;
    rule = e.rule();
  }
  if (!g.accepted) {
    if (!threw) fail("accepted a text outside the grammar", text, separator);
    if (rule == numtext::ConversionRule::OutOfRange)
      fail("a text outside the grammar refused as out of range", text, separator);
    if ((rule == numtext::ConversionRule::EmptyText) != g.onlySpaces)
      fail("EmptyText given for a text that is not blank, or not given for one that is", text,
           separator);
    return;
  }
  long double want = cLocaleStrtold(g.canonical);
  if (std::isinf(want)) {
    if (!threw || rule != numtext::ConversionRule::OutOfRange)
      fail("a value beyond the extended range not refused as OutOfRange", text, separator);
    return;
  }
  if (threw) fail("refused a text inside the grammar", text, separator);
  if (!sameBits(got, want)) {
    std::fprintf(stderr, "got %.21Lg (%La), want %.21Lg (%La)\n", got, got, want, want);
    fail("value differs from strtold", text, separator);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  checkOne(text, ',');
  checkOne(text, '.');
  return 0;
}
