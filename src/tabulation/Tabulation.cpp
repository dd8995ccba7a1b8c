// INTERIM: a plain loop so that the window can be built; to be replaced.
#include "tabulation/Tabulation.h"

#include <cmath>
#include <new>

#include "numtext/FloatFault.h"
#include "numtext/MathOps.h"
#include "numtext/StrToFloat.h"

namespace tabulation {

Points::Points(std::vector<double> x, std::vector<double> y, bool hasY, Colour colour)
    : x_(std::move(x)), y_(std::move(y)), hasY_(hasY), colour_(colour) {}

Outcome tabulate(const Inputs& in, const numtext::TFormatSettings& s) {
  using namespace numtext;
  try {
    long double end = StrToFloat(in.endText, s);
    long double start = StrToFloat(in.startText, s);
    long double step = StrToFloat(in.stepText, s);
    long double q = checkedDiv(checkedSub(end, start), step);
    std::int64_t n = Trunc(q);
    if (step < 0 || n < 0) n = 0;
    else n = std::llround(q);
    if (static_cast<std::size_t>(n) + 1 > kMaxPoints) return {nullptr, DataError::TooManyPoints};
    std::vector<double> x(static_cast<std::size_t>(n) + 1), y;
    bool hasY = in.functionIndex == 0 || in.functionIndex == 1;
    if (hasY) y.resize(x.size());
    double xv = checkedToDouble(start);
    for (std::size_t k = 0; k < x.size(); ++k) {
      x[k] = xv;
      if (in.functionIndex == 0) y[k] = checkedToDouble(static_cast<long double>(xv) * xv);
      if (in.functionIndex == 1) y[k] = static_cast<double>(Sin(xv));
      double next = checkedToDouble(step + xv);
      if (k + 1 < x.size() && next <= xv) return {nullptr, DataError::StepTooSmall};
      xv = next;
    }
    Colour c = in.colourIndex == 1 ? kGreen : in.colourIndex == 2 ? kBlue : kRed;
    return {std::make_shared<const Points>(std::move(x), std::move(y), hasY, c), DataError::None};
  } catch (const ConversionError&) {
    return {nullptr, DataError::NotANumber};
  } catch (const FloatFault& f) {
    switch (f.rule()) {
      case FloatFaultRule::DivisionByZero: return {nullptr, DataError::DivisionByZero};
      case FloatFaultRule::InvalidOperation: return {nullptr, DataError::InvalidOperation};
      case FloatFaultRule::Overflow: return {nullptr, DataError::Overflow};
    }
    return {nullptr, DataError::Overflow};
  } catch (const std::bad_alloc&) {
    return {nullptr, DataError::OutOfMemory};
  }
}

}  // namespace tabulation
