#pragma once
// The floor every run is measured against: the chain of extended sums
// rounded to double, walked link by link, as x was computed before its
// closed form.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace benchsupport {

[[gnu::noinline]] inline double bareChain(double x, long double step, std::int64_t links) {
  for (std::int64_t k = 0; k < links; ++k) x = static_cast<double>(step + x);
  return x;
}

// The start goes through DoNotOptimize so that the call is made every time.
inline double chainFromZero(std::int64_t links) {
  double start = 0.0;
  benchmark::DoNotOptimize(start);
  return bareChain(start, 0.1L, links);
}

// The chain's time per point over `points` points, median of five, timed
// when asked so that it sees the same machine load as the measure beside it.
inline double chainNsPerPoint(std::int64_t points) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ns;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(chainFromZero(points - 1));
    ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(points));
  }
  std::sort(ns.begin(), ns.end());
  return ns[ns.size() / 2];
}

}  // namespace benchsupport
