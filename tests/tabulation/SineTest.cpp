#include "tabulation/Sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <vector>

#include "MpfrReference.h"
#include "UlpDistance.h"

namespace {

// Arguments of the magnitudes people type (mostly |x| <= 1e6), the hardest
// ones for the reduction (doubles nearest to multiples of π/2), tiny and
// subnormal ones, and large ones up to and past 2^63.
std::vector<double> sineArguments(std::mt19937_64& random, std::size_t count) {
  std::uniform_real_distribution<double> typed(-1e6, 1e6);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<std::int64_t> multiple(-(std::int64_t{1} << 21), std::int64_t{1} << 21);
  std::uniform_int_distribution<int> smallExponent(-1074, 0);
  std::uniform_int_distribution<int> largeExponent(0, 70);
  std::vector<double> x(count);
  for (std::size_t k = 0; k < count; ++k) {
    switch (k % 10) {
      case 7: x[k] = static_cast<double>(multiple(random) * 1.5707963267948966192313216916397514L); break;
      case 8: x[k] = std::ldexp(unit(random), smallExponent(random)); break;
      case 9: x[k] = std::ldexp(unit(random), largeExponent(random)); break;
      default: x[k] = typed(random);
    }
  }
  return x;
}

TEST(Sine, WithinOneUlpOfTheCorrectlyRoundedSine) {
  std::uint64_t seed = std::random_device{}();
  if (const char* text = std::getenv("TABULATION_SEED")) seed = std::strtoull(text, nullptr, 10);
  std::cout << "seed " << seed << " (set TABULATION_SEED to repeat)\n";
  RecordProperty("seed", std::to_string(seed));
  std::mt19937_64 random(seed);
  const std::vector<double> x = sineArguments(random, 1000000);
  std::vector<double> y(x.size());
  tabulation::sinOfDoubles(x.data(), y.data(), x.size());

  std::size_t differing = 0;
  int reported = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const double reference = testsupport::correctlyRoundedSin(x[k]);
    const std::uint64_t distance = ulpDistance(y[k], reference);
    differing += distance != 0;
    if (distance > 1 && reported++ < 10)
      ADD_FAILURE() << std::hexfloat << "sin " << x[k] << " = " << y[k] << ", reference " << reference;
  }
  std::cout << differing << " of " << x.size() << " differ from the reference by one ulp\n";
  RecordProperty("differing", std::to_string(differing));
}

TEST(Sine, OneArgumentAgreesWithTheArrayAndTheFallback) {
  const double x[] = {0.0, -0.0, 1e-310, 0.5, -3.0, 0x1p21, 0x1p21 + 2, 1e7, -0x1.fffffffffffffp62, 0x1p63, 1e300};
  double y[std::size(x)];
  tabulation::sinOfDoubles(x, y, std::size(x));
  for (std::size_t k = 0; k < std::size(x); ++k) {
    SCOPED_TRACE(x[k]);
    EXPECT_EQ(tabulation::sinOfDouble(x[k]), y[k]);
    EXPECT_LE(ulpDistance(y[k], testsupport::correctlyRoundedSin(x[k])), 1u);
  }
}

}  // namespace
