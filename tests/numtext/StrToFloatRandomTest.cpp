// Random texts read both by StrToFloat and by glibc's strtold in the C locale,
// which converts exactly. The seed is printed; NUMTEXT_SEED overrides it and
// NUMTEXT_ITERATIONS multiplies the default counts for a longer run.

#include <gtest/gtest.h>
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include "ExactDecimal.h"
#include "LongDoubleBits.h"
#include "numtext/StrToFloat.h"

namespace numtext {
namespace {

// StrToFloat's result as the oracle's long double, whichever type Extended is.
long double readLongDouble(std::string_view text, const TFormatSettings& settings) {
  return testsupport::toLongDouble(StrToFloat(text, settings));
}


std::uint64_t seedFromEnvironment() {
  if (const char* s = std::getenv("NUMTEXT_SEED")) return std::strtoull(s, nullptr, 0);
  return 20261222;  // fixed, so that every ./test run checks the same texts
}

long iterationsScale() {
  if (const char* s = std::getenv("NUMTEXT_ITERATIONS")) return std::max(1L, std::strtol(s, nullptr, 0));
  return 1;
}

class ReadAgainstStrtold : public ::testing::Test {
 protected:
  void SetUp() override {
    cLocale_ = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(nullptr, cLocale_);
    seed_ = seedFromEnvironment();
    rng_.seed(seed_);
    std::cout << "NUMTEXT_SEED=" << seed_ << " NUMTEXT_ITERATIONS=" << iterationsScale() << std::endl;
    RecordProperty("seed", std::to_string(seed_));
  }
  void TearDown() override { freelocale(cLocale_); }

  // The text is written with `separator`; the oracle reads it with '.'.
  void check(const std::string& text, char separator) {
    std::string oracleText = text;
    for (char& c : oracleText)
      if (c == separator) c = '.';
    errno = 0;
    char* end = nullptr;
    const long double expected = strtold_l(oracleText.c_str(), &end, cLocale_);
    ASSERT_EQ('\0', *end) << "oracle stopped early on " << oracleText;
    const bool tooLarge = std::isinf(expected);
    try {
      const long double actual = readLongDouble(text, TFormatSettings{separator});
      if (tooLarge || std::memcmp(&expected, &actual, 10) != 0) {
        ADD_FAILURE() << "seed " << seed_ << ": \"" << shorten(text) << "\" read as " << hex(actual)
                      << ", strtold gives " << hex(expected);
        ++failures_;
      }
    } catch (const ConversionError& e) {
      if (!tooLarge || e.rule() != ConversionRule::OutOfRange) {
        ADD_FAILURE() << "seed " << seed_ << ": \"" << shorten(text) << "\" refused, strtold gives " << hex(expected);
        ++failures_;
      }
    }
  }

  static std::string hex(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", v);
    return buf;
  }
  static std::string shorten(const std::string& s) {
    return s.size() <= 200 ? s : s.substr(0, 90) + "...(" + std::to_string(s.size()) + " chars)..." + s.substr(s.size() - 90);
  }

  std::string digits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + rng_() % 10);
    return s;
  }
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  char separator() { return rng_() % 2 ? ',' : '.'; }
  bool stop() const { return failures_ >= 10; }

  locale_t cLocale_ = nullptr;
  std::uint64_t seed_ = 0;
  std::mt19937_64 rng_;
  int failures_ = 0;
};

// Any arrangement of sign, 1 to 40 digits, separator and exponent, with
// exponents spread over and past the whole range.
TEST_F(ReadAgainstStrtold, ShortTexts) {
  const long n = 60000 * iterationsScale();
  for (long i = 0; i < n && !stop(); ++i) {
    const char sep = separator();
    std::string text = digits(uniform(1, 40));
    if (rng_() % 4 == 0) text.insert(0, std::string(uniform(1, 30), '0'));
    if (rng_() % 4 != 0) text.insert(static_cast<std::size_t>(uniform(0, static_cast<int>(text.size()))), 1, sep);
    if (rng_() % 3 == 0) text.insert(0, 1, rng_() % 2 ? '-' : '+');
    switch (rng_() % 4) {
      case 0: break;
      case 1: text += "E" + std::to_string(uniform(-40, 40)); break;
      case 2: text += (rng_() % 2 ? "e" : "E") + std::to_string(uniform(-5100, 5100)); break;
      default: text += "E" + std::to_string(uniform(-4990, -4900)); break;  // the subnormal range
    }
    check(text, sep);
  }
}

// Thousands of digits, where only a bounded prefix and a sticky remainder count.
TEST_F(ReadAgainstStrtold, LongTexts) {
  const long n = 100 * iterationsScale();
  for (long i = 0; i < n && !stop(); ++i) {
    const int count = uniform(1000, 16000);
    std::string text = digits(count);
    text.insert(static_cast<std::size_t>(uniform(0, count)), 1, ',');
    text += "E" + std::to_string(uniform(-20000, 5000));
    check(text, ',');
  }
}

// Decimals exactly halfway between two extended values, cut short or nudged by
// one unit in their last kept digit: the inputs where rounding is hardest.
TEST_F(ReadAgainstStrtold, NearHalfway) {
  const long n = 3000 * iterationsScale();
  for (long i = 0; i < n && !stop(); ++i) {
    std::uint64_t m = rng_() | (std::uint64_t{1} << 63);
    int exponent;
    switch (rng_() % 8) {
      case 0: exponent = uniform(-16445, 16320); break;
      case 1: m >>= uniform(1, 63); exponent = -16445; break;  // subnormal
      default: exponent = uniform(-300, 300); break;
    }
    const unsigned __int128 halfway = 2 * static_cast<unsigned __int128>(m) + 1;
    const std::string exact = testing::exactDecimal(halfway, exponent - 1, '.');
    const std::size_t mark = exact.find('E');
    std::string mantissa = exact.substr(0, mark);
    const std::string tail = exact.substr(mark);
    check(exact, '.');
    const std::size_t keep = std::min(mantissa.size(), static_cast<std::size_t>(uniform(3, 45)));
    std::string cut = mantissa.substr(0, keep);
    check(cut + tail, '.');
    // One unit more in the last kept digit (carrying), so the cut lies on the other side.
    for (std::size_t k = cut.size(); k-- > 0;) {
      if (cut[k] == '.') continue;
      if (cut[k] != '9') { ++cut[k]; break; }
      cut[k] = '0';
    }
    check(cut + tail, '.');
  }
}

}  // namespace
}  // namespace numtext
