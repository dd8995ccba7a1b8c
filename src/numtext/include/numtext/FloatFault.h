#pragma once

#include <stdexcept>

namespace numtext {

// The arithmetic faults that end a run. Underflow and inexact results are
// never faults.
enum class FloatFaultRule {
  InvalidOperation,  // 0/0, inf-inf, NaN or out-of-range truncation
  DivisionByZero,    // finite nonzero / 0
  Overflow,          // a finite operation whose result does not fit its type
};

class FloatFault : public std::runtime_error {
 public:
  explicit FloatFault(FloatFaultRule rule);
  FloatFaultRule rule() const noexcept { return rule_; }

 private:
  FloatFaultRule rule_;
};

// Checked operations. Each raises FloatFault where IEEE 754 would signal
// invalid operation, division by zero or overflow, and decides it from
// the operands and the rounded result, never from the FPU's status flags, so
// the outcome does not depend on how the optimiser schedules the code:
//   InvalidOperation  a NaN operand (stricter than IEEE for quiet NaNs: none
//                     may flow on), inf - inf, 0 × inf, 0 / 0, inf / inf;
//   DivisionByZero    finite nonzero / ±0;
//   Overflow          finite operands whose rounded result is infinite.
// Underflow (to a subnormal or zero) and inexact results pass silently, and
// so do infinite operands that give an infinity (no overflow in IEEE terms).
// Assumes the default floating-point environment: round to nearest and, for
// long double, x87 precision control at 64 bits (the Linux default). No
// allocation.
long double checkedAdd(long double a, long double b);
long double checkedSub(long double a, long double b);
long double checkedMul(long double a, long double b);
long double checkedDiv(long double a, long double b);
double checkedToDouble(long double v);  // to the nearest double; NaN is invalid

}  // namespace numtext
