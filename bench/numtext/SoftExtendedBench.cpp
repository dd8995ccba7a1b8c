// Each operation of the software extended type beside the same operation of
// the x87 unit, on the same operands: normal values of mixed magnitude, the
// kind a table's arithmetic meets.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "numtext/SoftExtended.h"

namespace {

using numtext::SoftExtended;

constexpr std::size_t kOperands = 1024;  // a power of two, fits the L1 cache with its results

struct Operands {
  std::vector<SoftExtended> soft;
  std::vector<long double> hardware;
  std::vector<double> doubles;
  std::vector<std::int64_t> integers;
};

const Operands& operands() {
  static const Operands o = [] {
    Operands r;
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (std::size_t i = 0; i < kOperands; ++i) {
      const auto value = static_cast<long double>(mantissa(rng)) * static_cast<long double>(rng() >> 11) /
                         static_cast<long double>(1 + (rng() >> 40));
      const long double signedValue = (rng() & 1) ? -value : value;
      r.hardware.push_back(signedValue);
      std::array<unsigned char, 10> bytes;
      std::memcpy(bytes.data(), &signedValue, bytes.size());
      r.soft.push_back(SoftExtended::fromBytes(bytes));
      r.doubles.push_back(static_cast<double>(signedValue));
      r.integers.push_back(static_cast<std::int64_t>(rng()));
    }
    return r;
  }();
  return o;
}

template <class T>
const std::vector<T>& values();
template <>
const std::vector<SoftExtended>& values() { return operands().soft; }
template <>
const std::vector<long double>& values() { return operands().hardware; }

template <class T, class F>
void binary(benchmark::State& state, F f) {
  const auto& v = values<T>();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(v[i], v[(i + 1) & (kOperands - 1)]));
    i = (i + 1) & (kOperands - 1);
  }
}

template <class T>
void add(benchmark::State& s) { binary<T>(s, [](T a, T b) { return a + b; }); }
template <class T>
void subtract(benchmark::State& s) { binary<T>(s, [](T a, T b) { return a - b; }); }
template <class T>
void multiply(benchmark::State& s) { binary<T>(s, [](T a, T b) { return a * b; }); }
template <class T>
void divide(benchmark::State& s) { binary<T>(s, [](T a, T b) { return a / b; }); }
template <class T>
void less(benchmark::State& s) { binary<T>(s, [](T a, T b) { return a < b; }); }
template <class T>
void equal(benchmark::State& s) { binary<T>(s, [](T a, T b) { return a == b; }); }

template <class T, class F>
void unary(benchmark::State& state, F f) {
  const auto& v = values<T>();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(v[i]));
    i = (i + 1) & (kOperands - 1);
  }
}

template <class T>
void toDouble(benchmark::State& s) {
  if constexpr (std::is_same_v<T, SoftExtended>) unary<T>(s, [](T a) { return a.toDouble(); });
  else unary<T>(s, [](T a) { return static_cast<double>(a); });
}
// numtext::Trunc's rule on the unit's type, whichever type Extended is.
std::int64_t x87Trunc(long double v) {
  constexpr long double kTwo63 = 9223372036854775808.0L;
  if (!(v >= -kTwo63 && v < kTwo63)) throw std::range_error("out of range");
  return static_cast<std::int64_t>(v);
}

template <class T>
void truncate(benchmark::State& s) {
  // Magnitudes of the operands stay below 2^63: nothing throws here.
  if constexpr (std::is_same_v<T, SoftExtended>) unary<T>(s, [](T a) { return numtext::Trunc(a); });
  else unary<T>(s, [](T a) { return x87Trunc(a); });
}

template <class T>
void fromDouble(benchmark::State& state) {
  const auto& v = operands().doubles;
  std::size_t i = 0;
  for (auto _ : state) {
    if constexpr (std::is_same_v<T, SoftExtended>) benchmark::DoNotOptimize(SoftExtended::fromDouble(v[i]));
    else benchmark::DoNotOptimize(static_cast<long double>(v[i]));
    i = (i + 1) & (kOperands - 1);
  }
}
template <class T>
void fromInt64(benchmark::State& state) {
  const auto& v = operands().integers;
  std::size_t i = 0;
  for (auto _ : state) {
    if constexpr (std::is_same_v<T, SoftExtended>) benchmark::DoNotOptimize(SoftExtended::fromInt64(v[i]));
    else benchmark::DoNotOptimize(static_cast<long double>(v[i]));
    i = (i + 1) & (kOperands - 1);
  }
}

#define SOFT_AND_HARDWARE(op)           \
  BENCHMARK_TEMPLATE(op, SoftExtended); \
  BENCHMARK_TEMPLATE(op, long double)

SOFT_AND_HARDWARE(add);
SOFT_AND_HARDWARE(subtract);
SOFT_AND_HARDWARE(multiply);
SOFT_AND_HARDWARE(divide);
SOFT_AND_HARDWARE(less);
SOFT_AND_HARDWARE(equal);
SOFT_AND_HARDWARE(toDouble);
SOFT_AND_HARDWARE(truncate);
SOFT_AND_HARDWARE(fromDouble);
SOFT_AND_HARDWARE(fromInt64);

}  // namespace

BENCHMARK_MAIN();
