#include "numtext/FloatFault.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace numtext {
namespace {

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

std::optional<FloatFaultRule> faultOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const FloatFault& f) {
    return f.rule();
  }
  return std::nullopt;
}

// volatile operands keep the compiler from deciding anything at compile time.
struct Case {
  const char* name;
  std::function<void()> op;
  std::optional<FloatFaultRule> fault;
};

TEST(CheckedArithmetic, EachFaultRuleAndTheNonFaults) {
  using R = FloatFaultRule;
  volatile long double big = LDBL_MAX, tiny = LDBL_MIN, zero = 0.0L, one = 1.0L, inf = kInf, nan = kNaN;
  volatile long double dblMax = DBL_MAX, dblHuge = 1e309L, dblMin = DBL_MIN;
  const Case cases[] = {
      {"0 / 0", [&] { checkedDiv(zero, zero); }, R::InvalidOperation},
      {"-0 / 0", [&] { checkedDiv(-zero, zero); }, R::InvalidOperation},
      {"1 / 0", [&] { checkedDiv(one, zero); }, R::DivisionByZero},
      {"-1 / -0", [&] { checkedDiv(-one, -zero); }, R::DivisionByZero},
      {"inf / inf", [&] { checkedDiv(inf, inf); }, R::InvalidOperation},
      {"max / tiny", [&] { checkedDiv(big, tiny); }, R::Overflow},
      {"NaN / 1", [&] { checkedDiv(nan, one); }, R::InvalidOperation},
      {"max + max", [&] { checkedAdd(big, big); }, R::Overflow},
      {"-max - max", [&] { checkedSub(-big, big); }, R::Overflow},
      {"max × 2", [&] { checkedMul(big, 2.0L); }, R::Overflow},
      {"inf - inf", [&] { checkedSub(inf, inf); }, R::InvalidOperation},
      {"inf + -inf", [&] { checkedAdd(inf, -inf); }, R::InvalidOperation},
      {"0 × inf", [&] { checkedMul(zero, inf); }, R::InvalidOperation},
      {"NaN + 1", [&] { checkedAdd(nan, one); }, R::InvalidOperation},
      {"double of 1e309", [&] { checkedToDouble(dblHuge); }, R::Overflow},
      {"double of -1e309", [&] { checkedToDouble(-dblHuge); }, R::Overflow},
      {"double of NaN", [&] { checkedToDouble(nan); }, R::InvalidOperation},
      // A start of 1E200 squared fits extended but not double.
      {"1e200 squared to double", [&] { checkedToDouble(checkedMul(1e200L, 1e200L)); }, R::Overflow},
      // Not faults: underflow, inexact, exact infinities, the top of the range.
      {"tiny × tiny underflows to 0", [&] { checkedMul(tiny, tiny); }, std::nullopt},
      {"tiny / 3 is subnormal", [&] { checkedDiv(tiny, 3.0L); }, std::nullopt},
      {"1 / 3 is inexact", [&] { checkedDiv(one, 3.0L); }, std::nullopt},
      {"max + 1 is inexact", [&] { checkedAdd(big, one); }, std::nullopt},
      {"inf + 1", [&] { checkedAdd(inf, one); }, std::nullopt},
      {"inf / 0", [&] { checkedDiv(inf, zero); }, std::nullopt},
      {"double of DBL_MAX", [&] { checkedToDouble(dblMax); }, std::nullopt},
      {"double of DBL_MIN / 2^60 underflows", [&] { checkedToDouble(std::ldexp(dblMin, -60)); }, std::nullopt},
      {"double of 1e-400 is 0", [&] { checkedToDouble(1e-400L); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fault, faultOf(c.op));
  }
}

TEST(CheckedArithmetic, StatusFlagsLeftByEarlierCodeDecideNothing) {
  volatile long double one = 1.0L, three = 3.0L, big = LDBL_MAX;
  std::feraiseexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(std::nullopt, faultOf([&] { checkedDiv(one, three); }));
  EXPECT_EQ(std::nullopt, faultOf([&] { checkedToDouble(one); }));
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(FloatFaultRule::Overflow, faultOf([&] { checkedMul(big, big); }));
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(CheckedArithmetic, ResultsAreTheRoundedOperations) {
  volatile long double a = 0.1L, b = 3.0L;
  EXPECT_EQ(a + b, checkedAdd(a, b));
  EXPECT_EQ(a - b, checkedSub(a, b));
  EXPECT_EQ(a * b, checkedMul(a, b));
  EXPECT_EQ(a / b, checkedDiv(a, b));
  EXPECT_EQ(static_cast<double>(a), checkedToDouble(a));
  // Rounding to double at the edge: just below the overflow threshold
  // DBL_MAX + half an ulp rounds down to DBL_MAX; the threshold itself overflows.
  const long double threshold = static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 1023 - 53);
  EXPECT_EQ(DBL_MAX, checkedToDouble(std::nextafter(threshold, 0.0L)));
  EXPECT_EQ(FloatFaultRule::Overflow, faultOf([&] { checkedToDouble(threshold); }));
}

}  // namespace
}  // namespace numtext
