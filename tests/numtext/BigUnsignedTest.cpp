// The reader's long division on cases picked to reach each of its branches;
// expected quotients from arbitrary-precision integer arithmetic.
#include "BigUnsigned.h"

#include <gtest/gtest.h>

namespace numtext::detail {
namespace {

using U128 = unsigned __int128;

U128 make(std::uint64_t high, std::uint64_t low) { return (static_cast<U128>(high) << 64) | low; }

BigUnsigned power(std::uint64_t base, int exponent, std::uint64_t factor = 1) {
  BigUnsigned b;
  b.assignSmall(factor);
  for (int i = 0; i < exponent; ++i) b.mulAdd(base, 0);
  return b;
}

TEST(BigUnsignedDivision, EstimatedDigitOneTooLargeIsAddedBack) {
  // 2^255 / (2^191 + 2^64 - 1): the first digit estimate, 1, survives the
  // two-digit check (the divisor's second digit is 0) and only the last
  // digit shows it too large.
  BigUnsigned u = power(2, 255), v = power(2, 191);
  v.mulAdd(1, ~std::uint64_t{0});  // + 2^64 - 1
  EXPECT_EQ(make(0, ~std::uint64_t{0}), u.divideInPlace(v));
  EXPECT_FALSE(u.isZero());
}

TEST(BigUnsignedDivision, SingleDigitDivisor) {
  BigUnsigned u = power(2, 140), v = power(5, 20);
  u.mulAdd(1, 12345);
  EXPECT_EQ(make(792281625, 2631305849690992327u), u.divideInPlace(v));
  EXPECT_FALSE(u.isZero());
}

TEST(BigUnsignedDivision, ExactQuotientLeavesZero) {
  BigUnsigned u = power(3, 150, 7), v = power(3, 90);
  EXPECT_EQ(make(16086205063u, 12141590203302000599u), u.divideInPlace(v));
  EXPECT_TRUE(u.isZero());
}

}  // namespace
}  // namespace numtext::detail
