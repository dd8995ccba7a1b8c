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

// Checked operations on finite operands. Each decides the fault from the
// operands and the rounded result, never from the FPU's flags, so the outcome
// does not depend on how the optimiser schedules the code. No allocation.
long double checkedAdd(long double a, long double b);  // Overflow
long double checkedSub(long double a, long double b);  // Overflow
long double checkedMul(long double a, long double b);  // Overflow
long double checkedDiv(long double a, long double b);  // DivisionByZero, InvalidOperation, Overflow
double checkedToDouble(long double v);                  // Overflow when finite v rounds to ±inf

}  // namespace numtext
