#pragma once
// Every operation of SoftExtended side by side with the x87 unit (long double
// on x86-64 with GCC or Clang), compared bit for bit, and the operands that
// reach the edges of each: shared by the differential test, its long run and
// the fuzzer.

#include <algorithm>
#include <array>
#include <iterator>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "numtext/FloatFault.h"
#include "numtext/SoftExtended.h"
#include "numtext/SoftExtendedFault.h"

static_assert(LDBL_MANT_DIG == 64, "the oracle is the x87 unit");

namespace softcheck {

using numtext::SoftExtended;

inline long double toHardware(SoftExtended v) {
  long double x;
  std::memset(&x, 0, sizeof x);
  const auto bytes = v.toBytes();
  std::memcpy(&x, bytes.data(), bytes.size());
  // Through memory, so the compiler cannot fold an operation on a constant
  // with its own idea of NaN payloads and rejected encodings.
  volatile long double opaque = x;
  return opaque;
}

inline SoftExtended fromHardware(long double x) {
  std::array<unsigned char, 10> bytes;
  std::memcpy(bytes.data(), &x, bytes.size());
  return SoftExtended::fromBytes(bytes);
}

inline std::string hex(SoftExtended v) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", v.signAndExponent(), static_cast<unsigned long long>(v.significand()));
  return text;
}

// What one operation gave: an extended, a double or an integer, or a fault.
struct Outcome {
  std::uint64_t bits = 0;
  std::uint16_t high = 0;
  std::optional<numtext::FloatFaultRule> fault;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline Outcome of(SoftExtended v) { return {v.significand(), v.signAndExponent(), std::nullopt}; }
inline Outcome of(long double v) { return of(fromHardware(v)); }
inline Outcome of(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return {bits, 0, std::nullopt};
}
inline Outcome of(bool v) { return {v ? 1u : 0u, 0, std::nullopt}; }
inline Outcome of(std::int64_t v) { return {static_cast<std::uint64_t>(v), 0, std::nullopt}; }

template <class F>
Outcome guarded(F f) {
  try {
    return of(f());
  } catch (const numtext::FloatFault& e) {
    return {0, 0, e.rule()};
  }
}

inline std::string describe(const Outcome& o) {
  if (o.fault) return "fault " + std::to_string(static_cast<int>(*o.fault));
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", o.high, static_cast<unsigned long long>(o.bits));
  return text;
}

enum class Op {
  Add, Sub, Mul, Div, Equal, Less, LessEqual, Unordered, Negate, Fabs,
  FromDouble, FromInt64, ToDouble, Trunc,
  CheckedAdd, CheckedSub, CheckedMul, CheckedDiv, CheckedToDouble,
};
inline constexpr Op kAllOps[] = {
    Op::Add, Op::Sub, Op::Mul, Op::Div, Op::Equal, Op::Less, Op::LessEqual, Op::Unordered, Op::Negate, Op::Fabs,
    Op::FromDouble, Op::FromInt64, Op::ToDouble, Op::Trunc,
    Op::CheckedAdd, Op::CheckedSub, Op::CheckedMul, Op::CheckedDiv, Op::CheckedToDouble,
};

inline const char* name(Op op) {
  switch (op) {
    case Op::Add: return "add";
    case Op::Sub: return "subtract";
    case Op::Mul: return "multiply";
    case Op::Div: return "divide";
    case Op::Equal: return "equal";
    case Op::Less: return "less";
    case Op::LessEqual: return "lessEqual";
    case Op::Unordered: return "unordered";
    case Op::Negate: return "negate";
    case Op::Fabs: return "fabs";
    case Op::FromDouble: return "fromDouble";
    case Op::FromInt64: return "fromInt64";
    case Op::ToDouble: return "toDouble";
    case Op::Trunc: return "trunc";
    case Op::CheckedAdd: return "checkedAdd";
    case Op::CheckedSub: return "checkedSub";
    case Op::CheckedMul: return "checkedMul";
    case Op::CheckedDiv: return "checkedDiv";
    case Op::CheckedToDouble: return "checkedToDouble";
  }
  return "?";
}

// FromDouble and FromInt64 read a's significand as the double's or the
// integer's 64 bits; the unary operations ignore b.
inline Outcome soft(Op op, SoftExtended a, SoftExtended b) {
  const std::uint64_t raw = a.significand();
  switch (op) {
    case Op::Add: return of(a + b);
    case Op::Sub: return of(a - b);
    case Op::Mul: return of(a * b);
    case Op::Div: return of(a / b);
    case Op::Equal: return of(a == b);
    case Op::Less: return of(a < b);
    case Op::LessEqual: return of(a <= b);
    case Op::Unordered: return of(unordered(a, b));
    case Op::Negate: return of(-a);
    case Op::Fabs: return of(fabs(a));
    case Op::FromDouble: {
      double d;
      std::memcpy(&d, &raw, 8);
      return of(SoftExtended::fromDouble(d));
    }
    case Op::FromInt64: return of(SoftExtended::fromInt64(static_cast<std::int64_t>(raw)));
    case Op::ToDouble: return of(a.toDouble());
    case Op::Trunc: return guarded([&] { return numtext::Trunc(a); });
    case Op::CheckedAdd: return guarded([&] { return numtext::checkedAdd(a, b); });
    case Op::CheckedSub: return guarded([&] { return numtext::checkedSub(a, b); });
    case Op::CheckedMul: return guarded([&] { return numtext::checkedMul(a, b); });
    case Op::CheckedDiv: return guarded([&] { return numtext::checkedDiv(a, b); });
    case Op::CheckedToDouble: return guarded([&] { return numtext::checkedToDouble(a); });
  }
  return {};
}

// The fault rules of FloatFault.h and Trunc's, on the unit's own long double:
// the reference whichever type the core's Extended is. It returns the fault
// rather than throwing it, which halves the cost of the pairs that fault.
namespace x87 {
using numtext::FloatFaultRule;
inline Outcome fault(FloatFaultRule rule) { return {0, 0, rule}; }
inline Outcome judged(long double a, long double b, long double result) {
  if (std::isnan(a) || std::isnan(b) || std::isnan(result)) return fault(FloatFaultRule::InvalidOperation);
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) return fault(FloatFaultRule::Overflow);
  return of(result);
}
inline Outcome checkedAdd(long double a, long double b) { return judged(a, b, a + b); }
inline Outcome checkedSub(long double a, long double b) { return judged(a, b, a - b); }
inline Outcome checkedMul(long double a, long double b) { return judged(a, b, a * b); }
inline Outcome checkedDiv(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return fault(FloatFaultRule::InvalidOperation);
  if (b == 0) {
    if (a == 0) return fault(FloatFaultRule::InvalidOperation);
    if (std::isfinite(a)) return fault(FloatFaultRule::DivisionByZero);
  }
  return judged(a, b, a / b);
}
inline Outcome checkedToDouble(long double v) {
  if (std::isnan(v)) return fault(FloatFaultRule::InvalidOperation);
  const double d = static_cast<double>(v);
  if (std::isinf(d) && std::isfinite(v)) return fault(FloatFaultRule::Overflow);
  return of(d);
}
inline Outcome Trunc(long double v) {
  constexpr long double kTwo63 = 9223372036854775808.0L;
  if (!(v >= -kTwo63 && v < kTwo63)) return fault(FloatFaultRule::InvalidOperation);
  return of(static_cast<std::int64_t>(v));
}
}  // namespace x87

inline Outcome hardware(Op op, SoftExtended softA, SoftExtended softB) {
  const long double a = toHardware(softA), b = toHardware(softB);
  const std::uint64_t raw = softA.significand();
  switch (op) {
    case Op::Add: return of(a + b);
    case Op::Sub: return of(a - b);
    case Op::Mul: return of(a * b);
    case Op::Div: return of(a / b);
    case Op::Equal: return of(a == b);
    case Op::Less: return of(a < b);
    case Op::LessEqual: return of(a <= b);
    case Op::Unordered: return of(static_cast<bool>(__builtin_isunordered(a, b)));
    case Op::Negate: return of(-a);
    case Op::Fabs: return of(std::fabs(a));
    case Op::FromDouble: {
      double d;
      std::memcpy(&d, &raw, 8);
      volatile double opaque = d;
      return of(static_cast<long double>(opaque));
    }
    case Op::FromInt64: {
      volatile auto opaque = static_cast<std::int64_t>(raw);
      return of(static_cast<long double>(opaque));
    }
    case Op::ToDouble: return of(static_cast<double>(a));
    case Op::Trunc: return x87::Trunc(a);
    case Op::CheckedAdd: return x87::checkedAdd(a, b);
    case Op::CheckedSub: return x87::checkedSub(a, b);
    case Op::CheckedMul: return x87::checkedMul(a, b);
    case Op::CheckedDiv: return x87::checkedDiv(a, b);
    case Op::CheckedToDouble: return x87::checkedToDouble(a);
  }
  return {};
}

// The classes of operand each edge of the format is reached from.
enum class Operand {
  RawBits,         // any of the 2^80 patterns
  Valid,           // integer bit consistent with the exponent: what arithmetic produces
  Zero,
  SmallestNormal,  // 2^-16382 and its neighbours
  LargestNormal,   // LDBL_MAX and its neighbours
  Subnormal,
  PseudoDenormal,
  Infinity,
  QuietNaN,
  SignallingNaN,
  Rejected,        // unnormals, pseudo-infinities, pseudo-NaNs
  Short,           // few significant bits: exact results and exact ties
  NearOne,         // cancellation in sums
  HalfRange,       // exponents near ±8192: products and quotients that overflow or underflow
  NearMinimum,     // exponents a little above the subnormal range
  DoubleEdge,      // the edges of rounding to double
  Integer,         // within or just beyond the int64 range, for Trunc
  kCount,
};

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

  SoftExtended draw(Operand kind) {
    const std::uint16_t sign = bit() ? 0x8000 : 0;
    const std::uint64_t r = rng_();
    auto make = [&](std::uint64_t s, unsigned e) { return SoftExtended::fromBits(s, static_cast<std::uint16_t>(e | sign)); };
    constexpr std::uint64_t j = SoftExtended::kIntegerBit;
    switch (kind) {
      case Operand::RawBits: return SoftExtended::fromBits(r, static_cast<std::uint16_t>(rng_()));
      case Operand::Valid: {
        const auto e = static_cast<unsigned>(rng_() & 0x7FFF);
        return make(e == 0 ? r & ~j : r | j, e);
      }
      case Operand::Zero: return make(0, 0);
      case Operand::SmallestNormal: {
        const auto step = r % 3;  // the largest subnormal, 2^-16382, the next
        return step == 0 ? make(j - 1, 0) : make(j + step - 1, 1);
      }
      case Operand::LargestNormal: return make(~std::uint64_t{0} - r % 2, 0x7FFE);
      case Operand::Subnormal: return make(std::max<std::uint64_t>((r & ~j) >> (rng_() % 64), 1), 0);
      case Operand::PseudoDenormal: return make(r | j, 0);
      case Operand::Infinity: return make(j, 0x7FFF);
      case Operand::QuietNaN: return make(r | j | SoftExtended::kQuietBit, 0x7FFF);
      case Operand::SignallingNaN: return make(std::max<std::uint64_t>((r & ~(j | SoftExtended::kQuietBit)) >> (rng_() % 62), 1) | j, 0x7FFF);
      case Operand::Rejected: {
        const auto e = static_cast<unsigned>(1 + rng_() % 0x7FFF);  // 1 .. 0x7FFF
        return make((r & ~j) >> (bit() ? rng_() % 64 : 0), e);
      }
      case Operand::Short: return make(shortSignificand(), static_cast<unsigned>(1 + rng_() % 0x7FFE));
      case Operand::NearOne: return make(bit() ? r | j : shortSignificand(), static_cast<unsigned>(0x3FFF - 2 + rng_() % 5));
      case Operand::HalfRange: {
        const int offset = static_cast<int>(8100 + rng_() % 200) * (bit() ? 1 : -1);
        return make(bit() ? r | j : shortSignificand(), static_cast<unsigned>(0x3FFF + offset));
      }
      case Operand::NearMinimum: return make(bit() ? r | j : shortSignificand(), static_cast<unsigned>(1 + rng_() % 80));
      case Operand::DoubleEdge: {
        // Where rounding to double overflows, goes subnormal, or meets a tie
        // (bit 10 alone set below the 53 kept).
        static constexpr int kExponents[] = {1023, 1024, -1022, -1023, -1040, -1074, -1075, -1076, -1100};
        const int e = kExponents[rng_() % std::size(kExponents)] + static_cast<int>(rng_() % 3) - 1;
        std::uint64_t s = r | j;
        if (bit()) s = (s & ~std::uint64_t{0x7FF}) | 0x400;
        return make(s, static_cast<unsigned>(0x3FFF + e));
      }
      case Operand::Integer: return make(bit() ? r | j : shortSignificand(), static_cast<unsigned>(0x3FFF + 55 + rng_() % 12));
      case Operand::kCount: break;
    }
    return {};
  }

  // A pair: both of random classes, or b close to a (ties and cancellation:
  // b's exponent a little below a's, its significand short or a's own).
  void drawPair(SoftExtended& a, SoftExtended& b) {
    a = draw(randomKind());
    if (a.isNan() && bit()) {
      // Two NaNs that differ in sign or quietness alone: which one wins.
      const std::uint64_t quiet = bit() ? SoftExtended::kQuietBit : 0;
      const auto flip = static_cast<std::uint16_t>(bit() ? 0x8000 : 0);
      b = SoftExtended::fromBits(a.significand() ^ quiet, static_cast<std::uint16_t>(a.signAndExponent() ^ flip));
      if (bit()) std::swap(a, b);
      return;
    }
    if (rng_() % 4 != 0 || !a.isFinite() || a.biasedExponent() == 0) {
      b = draw(randomKind());
      return;
    }
    const auto distance = static_cast<int>(rng_() % 70);
    const int e = static_cast<int>(a.biasedExponent()) - distance;
    const std::uint16_t sign = bit() ? 0x8000 : 0;
    const std::uint64_t s = bit() ? shortSignificand() : a.significand() ^ (rng_() & 0xFF);
    b = e >= 1 ? SoftExtended::fromBits(s | SoftExtended::kIntegerBit, static_cast<std::uint16_t>(e | sign))
               : SoftExtended::fromBits(s >> 1, sign);
  }

  // The 64 bits FromDouble reads as a double: any, or a subnormal, an
  // infinity, a quiet or signalling NaN, a zero.
  std::uint64_t doubleBits() {
    const std::uint64_t r = rng_();
    const std::uint64_t sign = r & (std::uint64_t{1} << 63);
    const std::uint64_t fraction = rng_() & ((std::uint64_t{1} << 52) - 1);
    switch (rng_() % 6) {
      case 0: return sign | (fraction >> (rng_() % 52));                           // subnormal
      case 1: return sign | 0x7FF0000000000000u | (bit() ? 0 : fraction | 1);    // infinity or NaN
      case 2: return sign | 0x7FF0000000000000u | std::max<std::uint64_t>(fraction >> (1 + rng_() % 51), 1);  // signalling
      case 3: return sign;
      default: return r;
    }
  }

  // The 64 bits FromInt64 reads as an integer: any, small, or near the ends.
  std::uint64_t integerBits() {
    const std::uint64_t r = rng_();
    switch (rng_() % 4) {
      case 0: return r >> (rng_() % 64);
      case 1: return (std::uint64_t{1} << 63) + (r % 4);
      case 2: return (std::uint64_t{1} << 63) - 1 - (r % 4);
      default: return r;
    }
  }

  // Operands for op: the integer and double conversions draw their own bits.
  void drawFor(Op op, SoftExtended& a, SoftExtended& b) {
    if (op == Op::FromDouble) {
      a = SoftExtended::fromBits(doubleBits(), 0);
    } else if (op == Op::FromInt64) {
      a = SoftExtended::fromBits(integerBits(), 0);
    } else {
      drawPair(a, b);
    }
  }

  Operand randomKind() {
    // Half of the draws of any pattern at all, half spread over the edges.
    if (bit()) return bit() ? Operand::RawBits : Operand::Valid;
    return static_cast<Operand>(2 + rng_() % (static_cast<unsigned>(Operand::kCount) - 2));
  }

  std::uint64_t next() { return rng_(); }

 private:
  bool bit() { return (rng_() & 1) != 0; }

  std::uint64_t shortSignificand() {
    const auto bits = static_cast<int>(1 + rng_() % 40);
    return (rng_() | SoftExtended::kIntegerBit) & ~(~std::uint64_t{0} >> bits);
  }

  std::mt19937_64 rng_;
};

}  // namespace softcheck
