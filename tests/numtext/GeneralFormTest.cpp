// The 18-digit reductions of the general form, quick and exact, against
// glibc's printf, which prints a binary value's exact decimal expansion
// rounded to nearest, ties to even.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "GeneralForm.h"
#include "RandomSeed.h"

namespace {

using numtext::detail::Decimal18;

Decimal18 printed(std::uint64_t significand, int binaryExponent) {
  long double v;
  std::memset(&v, 0, sizeof v);
  const auto signAndExponent = static_cast<std::uint16_t>(binaryExponent + 16383);
  std::memcpy(&v, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &signAndExponent, 2);
  char text[64];
  std::snprintf(text, sizeof text, "%.17Le", v);
  Decimal18 r{0, 0};
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') r.significand = r.significand * 10 + static_cast<unsigned>(*p - '0');
  r.exponent = std::atoi(p + 1);
  return r;
}

// Both reductions: the exact one always, the quick one wherever it answers.
void expectSame(std::uint64_t significand, int binaryExponent) {
  const Decimal18 want = printed(significand, binaryExponent);
  const Decimal18 got = numtext::detail::roundTo18Digits(significand, binaryExponent);
  EXPECT_EQ(want.significand, got.significand) << std::hex << significand << std::dec << " · 2^" << binaryExponent;
  EXPECT_EQ(want.exponent, got.exponent) << std::hex << significand << std::dec << " · 2^" << binaryExponent;
  Decimal18 quick{0, 0};
  if (numtext::detail::roundTo18DigitsQuick(significand, binaryExponent, quick)) {
    EXPECT_EQ(want.significand, quick.significand) << "quick: " << std::hex << significand << std::dec << " · 2^" << binaryExponent;
    EXPECT_EQ(want.exponent, quick.exponent) << "quick: " << std::hex << significand << std::dec << " · 2^" << binaryExponent;
  }
}

TEST(RoundTo18Digits, TiesCarriesAndTheEndsOfTheRange) {
  const struct {
    const char* name;
    std::uint64_t significand;
    int binaryExponent;
  } cases[] = {
      // At 2^59 the significand counts sixteenths.
      {"1E18", 0xDE0B6B3A76400000u, 59},
      {"1000000000000000005 ties to even, down", 0xDE0B6B3A76400050u, 59},
      {"1000000000000000015 ties to even, up", 0xDE0B6B3A764000F0u, 59},
      {"9999999999999999995 ties up and carries into a new decade", 9999999999999999995u, 63},
      {"2^64 - 1", ~std::uint64_t{0}, 63},
      {"2^1101, just past the quick path", std::uint64_t{1} << 63, 1101},
      {"the largest extended value", ~std::uint64_t{0}, 16383},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectSame(c.significand, c.binaryExponent);
  }
}

TEST(RoundTo18Digits, AgreesWithPrintfOverTheWholeRange) {
  std::mt19937_64 rng(testsupport::randomSeed("NUMTEXT_SEED"));
  for (int i = 0; i < 100000; ++i) {
    // From 1E18 (2^59 and up) to the top; a third with short significands,
    // whose expansions end early and can sit exactly on a tie.
    const int e = 59 + static_cast<int>(rng() % (16383 - 59 + 1));
    std::uint64_t m = rng() | (std::uint64_t{1} << 63);
    if (i % 3 == 0) m &= ~std::uint64_t{0} << (rng() % 64);
    if (e == 59 && m < 0xDE0B6B3A76400000u) continue;  // below 1E18
    expectSame(m, e);
    if (HasFailure()) return;
  }
}

}  // namespace
