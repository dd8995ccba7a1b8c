// Named cases of FormatFloat("0.00"). Expected texts are worked out by hand
// from the exact binary value of each argument (for doubles written as
// decimal literals, the nearest double, whose expansion is quoted where it
// decides the case).

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "LongDoubleBits.h"
#include "numtext/FormatFloat.h"
#include "numtext/FormatSettings.h"

namespace {

using numtext::FormatFloat;
using numtext::TFormatSettings;

struct Case {
  const char* name;
  long double value;
  char separator;
  const char* expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

long double extendedFromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
  long double v = 0;
  std::memcpy(&v, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &signAndExponent, 2);
  return v;
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNan = std::numeric_limits<long double>::quiet_NaN();

const Case kCases[] = {
    // Exactly halfway at the third decimal: away from zero, both signs.
    {"half_0_125_rounds_away", 0.125L, ',', "0,13"},
    {"half_minus_0_125_rounds_away", -0.125L, ',', "-0,13"},
    {"half_0_375_rounds_away", 0.375L, ',', "0,38"},
    {"half_minus_0_375_rounds_away", -0.375L, ',', "-0,38"},
    {"half_2_625_rounds_away", 2.625L, ',', "2,63"},
    {"half_minus_2_625_rounds_away", -2.625L, ',', "-2,63"},
    {"half_999999999999999_875_rounds_away", 999999999999999.875L, ',', "999999999999999,88"},

    // Squares of the table's x = 0.05 and 0.08, as doubles.
    {"double_0_0025_shows_zero", static_cast<double>(0.0025), ',', "0,00"},
    {"double_0_0064_rounds_up", static_cast<double>(0.0064), ',', "0,01"},

    // No minus sign on a result that shows as zero.
    {"minus_0_004_shows_unsigned_zero", static_cast<double>(-0.004), ',', "0,00"},
    // The double -0.005 is -0.005000000000000000104..., 1.04e-19 beyond the
    // half; 18 digits make it exactly -0.005, which rounds away either way.
    {"minus_0_005_double_18_digits_exact_half_rounds_away", static_cast<double>(-0.005), ',',
     "-0,01"},
    {"minus_zero_shows_unsigned_zero", -0.0L, ',', "0,00"},
    {"zero", 0.0L, ',', "0,00"},

    // Doubles just below a half by more than half an 18th-digit unit stay
    // below it: 0.015 is 0.01499999999999999944..., 1.005 is
    // 1.00499999999999989..., 2.675 is 2.67499999999999982...
    {"double_0_015_is_below_half_shows_0_01", static_cast<double>(0.015), ',', "0,01"},
    {"double_1_005_is_below_half_shows_1_00", static_cast<double>(1.005), ',', "1,00"},
    {"double_2_675_is_below_half_shows_2_67", static_cast<double>(2.675), ',', "2,67"},
    // The 18-digit reduction: the double 1007.755 is
    // 1007.75499999999999545..., 4.5e-15 below the half, less than half a
    // unit (5e-15) of the 18th digit, so it becomes 1007.755 and rounds away;
    // likewise 1013127.245 and 1076314559581.995.
    {"double_1007_755_within_half_18th_digit_rounds_away", static_cast<double>(1007.755), ',',
     "1007,76"},
    {"double_1013127_245_within_half_18th_digit_rounds_away", static_cast<double>(1013127.245),
     ',', "1013127,25"},
    {"double_1076314559581_995_within_half_18th_digit_rounds_away",
     static_cast<double>(1076314559581.995), ',', "1076314559582,00"},
    // Extended values next to 0.125: 36 units of 2^-66 below it is 4.88e-19
    // (< 5e-19, half an 18th-digit unit) and shows 0,13; 37 units is
    // 5.01e-19 and shows 0,12.
    {"extended_0_125_less_36_ulps_rounds_away", 0.125L - 36 * 0x1p-66L, ',', "0,13"},
    {"extended_0_125_less_37_ulps_stays_below", 0.125L - 37 * 0x1p-66L, ',', "0,12"},
    // Next to 0.005 the 18th digit's half unit is 5e-21; the extended
    // values 11 and 12 steps of 2^-71 below 0.005 lie 4.77e-21 and 5.19e-21
    // below it.
    {"extended_below_0_005_by_4_77e_21_rounds_away", 11805916207174113023.0L * 0x1p-71L, ',',
     "0,01"},
    {"extended_below_0_005_by_5_19e_21_shows_zero", 11805916207174113022.0L * 0x1p-71L, ',',
     "0,00"},

    // Large values in the fixed form.
    {"1e15", 1e15L, ',', "1000000000000000,00"},
    {"1e16_plus_2", 1e16L + 2, ',', "10000000000000002,00"},
    // 1234567890123456.789 as an extended value has 18 digits
    // 1234567890123456.79 (the 19th is 8 or 9), no further rounding.
    {"extended_1234567890123456_789", 1234567890123456.789L, ',', "1234567890123456,79"},
    {"largest_double_below_1e18", static_cast<double>(999999999999999872.0), ',',
     "999999999999999872,00"},
    // Half-integers at 18 digits: ties to even.
    {"extended_1e17_plus_half_ties_to_even_down", 100000000000000000.5L, ',',
     "100000000000000000,00"},
    {"extended_1e17_plus_1_5_ties_to_even_up", 100000000000000001.5L, ',',
     "100000000000000002,00"},
    {"extended_1e18_less_1_5_ties_to_even_down", 999999999999999998.5L, ',',
     "999999999999999998,00"},
    // Reaches 1E18 only through the 18-digit reduction: general form.
    {"extended_1e18_less_half_ties_to_1e18_general", 999999999999999999.5L, ',', "1E18"},

    // General form.
    {"1e18", 1e18L, ',', "1E18"},
    {"minus_1e18", -1e18L, ',', "-1E18"},
    {"1_5e20", 1.5e20L, ',', "1,5E20"},
    {"minus_2_5e300_double", static_cast<double>(-2.5e300), ',', "-2,5E300"},
    {"1e300_double", static_cast<double>(1e300), ',', "1E300"},
    // 1.23456789012345677E20 at 18 digits, 16th digit 6: up.
    {"double_1_2345678901234568e20_to_15_digits", static_cast<double>(1.2345678901234568e20), ',',
     "1,23456789012346E20"},
    // 999999999999999868928: 18 digits 9.99999999999999869, rounds to 1E21.
    {"double_9_999999999999999e20_carries_to_1e21", static_cast<double>(9.999999999999999e20), ',',
     "1E21"},
    // 999999999999998951424: 18 digits 9.99999999999998951, whose 16th
    // digit 9 carries into the 15th but not beyond.
    {"double_9_99999999999999e20_keeps_15_digits", static_cast<double>(9.99999999999999e20), ',',
     "9,99999999999999E20"},
    {"double_max", DBL_MAX, ',', "1,79769313486232E308"},
    {"extended_max", LDBL_MAX, ',', "1,18973149535723E4932"},
    // 15 digits are taken from the 18-digit value, 5 or more away:
    // 1000000000000004995 is 1.00000000000000500E18 at 18 digits (tie, to
    // even), whose 16th digit 5 rounds up.
    {"extended_15_digits_from_18_digit_value", 1000000000000004995.0L, ',',
     "1,00000000000001E18"},
    {"extended_15_digits_from_18_digit_value_even_stays", 1000000000000004985.0L, ',', "1E18"},

    // Subnormals and other tiny values.
    {"double_true_min", DBL_TRUE_MIN, ',', "0,00"},
    {"minus_double_true_min", -DBL_TRUE_MIN, ',', "0,00"},
    {"extended_true_min", LDBL_TRUE_MIN, ',', "0,00"},
    {"extended_min_normal", -LDBL_MIN, ',', "0,00"},
    {"extended_pseudo_denormal", extendedFromBits(0x0000, 0x8000000000000000u), ',', "0,00"},

    // Infinities and NaN.
    {"infinity", kInf, ',', "INF"},
    {"minus_infinity", -kInf, ',', "-INF"},
    {"nan", kNan, ',', "NAN"},
    {"minus_nan", -kNan, ',', "NAN"},
    // Encodings the FPU rejects as operands (and turns into NaN).
    {"extended_unnormal_is_nan", extendedFromBits(0x3FFF, 0x4000000000000000u), ',', "NAN"},
    {"extended_pseudo_infinity_is_nan", extendedFromBits(0x7FFF, 0), ',', "NAN"},

    // The separator is the caller's.
    {"point_separator", 2.625L, '.', "2.63"},
    {"point_separator_negative", -1234.5L, '.', "-1234.50"},
    {"point_separator_general", 1.5e20L, '.', "1.5E20"},
    {"point_separator_general_integer", 1e18L, '.', "1E18"},
    {"ordinary_0_1", static_cast<double>(0.1), ',', "0,10"},
    {"ordinary_10", 10.0L, ',', "10,00"},
    {"ordinary_minus_0_54", static_cast<double>(-0.544021110889369813), ',', "-0,54"},
};

class FormatFloatCase : public testing::TestWithParam<Case> {};

TEST_P(FormatFloatCase, WritesTheExpectedText) {
  const Case& c = GetParam();
  EXPECT_EQ(FormatFloat("0.00", testsupport::toExtended(c.value), TFormatSettings{c.separator}), c.expected);

  char text[numtext::kMaxFixed2Length];
  const int length = numtext::formatFixed2(testsupport::toExtended(c.value), c.separator, text);
  ASSERT_GE(length, 1);
  ASSERT_LE(length, numtext::kMaxFixed2Length);
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), c.expected);

  const double asDouble = static_cast<double>(c.value);
  if (std::isnan(c.value) || static_cast<long double>(asDouble) == c.value) {
    const int doubleLength = numtext::formatFixed2(asDouble, c.separator, text);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(doubleLength)), c.expected)
        << "through the double overload";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

TEST(FormatFloat, UsesTheProcessWideSeparator) {
  const TFormatSettings saved = numtext::FormatSettings;
  numtext::FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(FormatFloat("0.00", testsupport::toExtended(0.125L)), "0.13");
  numtext::FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(FormatFloat("0.00", testsupport::toExtended(0.125L)), "0,13");
  numtext::FormatSettings = saved;
}

TEST(FormatFloat, RefusesEveryOtherPattern) {
  for (const char* pattern : {"", "0.0", "0.000", "0,00", "#.00", "0.00 ", "0"}) {
    SCOPED_TRACE(pattern);
    EXPECT_THROW(FormatFloat(pattern, testsupport::toExtended(1.0L), TFormatSettings{','}), numtext::UnsupportedPattern);
  }
}

// The result must not follow the FPU's rounding mode, in the fixed form
// (integer arithmetic) nor in the general form (decimal conversion).
TEST(FormatFloat, IgnoresTheRoundingMode) {
  for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    const std::string half = FormatFloat("0.00", testsupport::toExtended(0.125L), TFormatSettings{','});
    const std::string general = FormatFloat("0.00", testsupport::toExtended(1000000000000004995.0L), TFormatSettings{','});
    const std::string max = FormatFloat("0.00", testsupport::toExtended(DBL_MAX), TFormatSettings{','});
    const int restoredMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(restoredMode, mode);
    EXPECT_EQ(half, "0,13");
    EXPECT_EQ(general, "1,00000000000001E18");
    EXPECT_EQ(max, "1,79769313486232E308");
  }
}

}  // namespace
