// Where long double is the x87 unit, every table value assumes its control
// word at 64-bit precision, rounding to nearest (Linux's default). A C
// runtime may leave another one (Windows starts programs at 53-bit
// precision), on the first thread or on the workers' threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace {

std::uint16_t controlWord() {
  std::uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

// 1 + 2^-63 needs the full 64-bit significand; at 53 bits it rounds to 1.
bool keepsTheLastSignificandBit() {
  volatile long double one = 1.0L;
  volatile long double lastBit = 0x1p-63L;
  return one + lastBit != one;
}

void expectExtendedPrecision() {
  const std::uint16_t word = controlWord();
  EXPECT_EQ((word >> 8) & 3, 3) << "precision control of control word 0x" << std::hex << word;
  EXPECT_EQ((word >> 10) & 3, 0) << "rounding control of control word 0x" << std::hex << word;
  EXPECT_TRUE(keepsTheLastSignificandBit());
}

TEST(HardwarePrecision, FirstThreadRunsAt64Bits) { expectExtendedPrecision(); }

TEST(HardwarePrecision, NewThreadRunsAt64Bits) {
  std::thread worker(expectExtendedPrecision);
  worker.join();
}

}  // namespace
