#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "numtext/FormatSettings.h"

namespace tabulation {

// 0x00BBGGRR.
using Colour = std::uint32_t;
inline constexpr Colour kRed = 0x0000FF;
inline constexpr Colour kGreen = 0x008000;
inline constexpr Colour kBlue = 0xFF0000;
// The series' own colour, used when no colour entry is selected.
inline constexpr Colour kSeriesColour = kRed;

// The most points one run may make; more is refused before anything large is
// allocated. At 16 bytes a point the result then stays under 270 MB.
inline constexpr std::size_t kMaxPoints = std::size_t{1} << 24;

// One run's complete, immutable result: point k (ordinal k + 1) is
// (x()[k], y()[k]); y() is null when no function was selected. Shared by the
// table and the graph without copying.
class Points {
 public:
  Points(std::vector<double> x, std::vector<double> y, bool hasY, Colour colour);

  std::size_t size() const noexcept { return x_.size(); }
  const double* x() const noexcept { return x_.data(); }
  const double* y() const noexcept { return hasY_ ? y_.data() : nullptr; }
  bool hasY() const noexcept { return hasY_; }
  Colour colour() const noexcept { return colour_; }

 private:
  std::vector<double> x_;
  std::vector<double> y_;
  bool hasY_;
  Colour colour_;
};

// Why a run was refused. Each one is shown to the user as the same data error.
enum class DataError {
  None,
  NotANumber,        // a text broke the reading rules
  DivisionByZero,    // zero step with a nonzero span
  InvalidOperation,  // 0/0, or a quotient whose truncation does not fit 64 bits
  Overflow,          // a value beyond the type it is stored in (start, x + step, x * x ...)
  StepTooSmall,      // x + step rounds back to x: the run would never advance
  TooManyPoints,     // more than kMaxPoints
  OutOfMemory,
};

struct Inputs {
  std::string_view startText;
  std::string_view endText;
  std::string_view stepText;
  int functionIndex;  // 0 = x^2, 1 = sin x, anything else = none
  int colourIndex;    // 0 red, 1 green, 2 blue, anything else = series colour
};

struct Outcome {
  std::shared_ptr<const Points> points;  // null exactly when error != None
  DataError error = DataError::None;
};

// Runs the whole computation. Never throws: every failure, memory exhaustion
// included, comes back as an Outcome with an error and no points. Allocates
// the result's arrays only (16 bytes a point with a function, 8 without).
Outcome tabulate(const Inputs& inputs, const numtext::TFormatSettings& settings);

}  // namespace tabulation
