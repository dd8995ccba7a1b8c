#pragma once

#include <cstdint>
#include <string>

namespace numtext {

// Plain decimal digits, '-' before negatives; no grouping.
std::string IntToStr(std::int64_t value);

}  // namespace numtext
