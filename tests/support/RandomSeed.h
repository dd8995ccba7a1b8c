#pragma once
// The seed of a GoogleTest random check: the variable's value when set, else
// a fresh one. Either way it is printed and recorded with the test's result,
// so that a failure can be replayed with VAR=seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

namespace testsupport {

inline std::uint64_t randomSeed(const char* variable) {
  std::uint64_t seed = std::random_device{}();
  if (const char* text = std::getenv(variable)) seed = std::strtoull(text, nullptr, 10);
  std::cout << variable << "=" << seed << " (set " << variable << " to repeat)\n";
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

}  // namespace testsupport
