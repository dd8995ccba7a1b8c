#include "numtext/MathOps.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numtext/FloatFault.h"
#include "numtext/IntToStr.h"

namespace numtext {
namespace {

constexpr long double kTwo63 = 9223372036854775808.0L;
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

TEST(Trunc, TowardZeroOverTheWholeRange) {
  const struct {
    long double value;
    std::int64_t expected;
  } cases[] = {
      {0.0L, 0}, {-0.0L, 0}, {0.999L, 0}, {-0.999L, 0}, {2.5L, 2}, {-2.5L, -2},
      {99.99999999999999999L, 99},  // 100 - 1e-17 is still below 100 in extended
      {kTwo63 - 1, kMax64},         // exact in extended
      {kTwo63 - 0.5L, kMax64},      // 2^63 - 1/2 as well
      {-kTwo63, kMin64},
      {-kTwo63 + 0.5L, kMin64 + 1},
      {1e18L + 0.75L, 1000000000000000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(c.expected, Trunc(c.value));
  }
}

TEST(Trunc, NaNAndValuesOutsideSigned64BitsAreInvalid) {
  const long double cases[] = {kTwo63, -kTwo63 - 1, 1e19L, -1e19L, LDBL_MAX,
                               std::numeric_limits<long double>::infinity(),
                               -std::numeric_limits<long double>::infinity(),
                               std::numeric_limits<long double>::quiet_NaN()};
  for (long double v : cases) {
    SCOPED_TRACE(static_cast<double>(v));
    try {
      Trunc(v);
      ADD_FAILURE() << "no fault";
    } catch (const FloatFault& f) {
      EXPECT_EQ(FloatFaultRule::InvalidOperation, f.rule());
    }
  }
}

TEST(Sin, AccurateBelowTwoToThe63) {
  // Reference values to 30 digits from a 300-bit evaluation.
  const struct {
    long double x, expected;
  } cases[] = {
      {10.0L, -0.544021110889369813404747661851L},
      {kTwo63 - 1, 0.530335266220223799221565698862L},
      {4611686018427387904.0L, -0.702922443619208876415381557847L},  // 2^62
      // The extended value nearest pi: the x87 instruction's short pi gets
      // this wrong from the third digit.
      {3.14159265358979323851280895940618620443274267017841339111328125L, -5.01655761266833202355732708033e-20L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    const long double ulp = std::nextafter(std::fabs(c.expected), LDBL_MAX) - std::fabs(c.expected);
    EXPECT_LE(std::fabs(Sin(c.x) - c.expected), 2 * ulp);
    EXPECT_LE(std::fabs(Sin(-c.x) + c.expected), 2 * ulp);
  }
  EXPECT_TRUE(std::signbit(Sin(-0.0L)));
}

TEST(Sin, MagnitudeTwoToThe63OrMoreGivesZero) {
  for (long double x : {kTwo63, -kTwo63, 1e30L, -LDBL_MAX, std::numeric_limits<long double>::infinity(),
                        -std::numeric_limits<long double>::infinity()}) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_EQ(0.0L, Sin(x));
  }
  EXPECT_TRUE(std::isnan(Sin(std::numeric_limits<long double>::quiet_NaN())));
}

TEST(IntToStr, PlainDecimalDigits) {
  EXPECT_EQ("0", IntToStr(0));
  EXPECT_EQ("7", IntToStr(7));
  EXPECT_EQ("-1", IntToStr(-1));
  EXPECT_EQ("1000000", IntToStr(1000000));
  EXPECT_EQ("9223372036854775807", IntToStr(kMax64));
  EXPECT_EQ("-9223372036854775808", IntToStr(kMin64));
}

}  // namespace
}  // namespace numtext
