// INTERIM: printf-based; to be replaced by the exact fast writer.
#include "numtext/FormatFloat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace numtext {

int formatFixed2(long double v, char sep, char* out) noexcept {
  if (std::isnan(v)) { std::memcpy(out, "NAN", 3); return 3; }
  if (std::isinf(v)) { if (v < 0) { std::memcpy(out, "-INF", 4); return 4; } std::memcpy(out, "INF", 3); return 3; }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2Lf", v);
  int n = 0;
  for (char* p = buf; *p; ++p) out[n++] = (*p == '.') ? sep : *p;
  if (n == 5 && std::strncmp(out, "-0", 2) == 0 && out[3] == '0' && out[4] == '0') {
    std::memmove(out, out + 1, 4); n = 4;
  }
  return n;
}

std::string FormatFloat(std::string_view pattern, long double value, const TFormatSettings& s) {
  if (pattern != "0.00") throw UnsupportedPattern("only \"0.00\" is supported");
  char buf[kMaxFixed2Length];
  int n = formatFixed2(value, s.DecimalSeparator, buf);
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string FormatFloat(std::string_view pattern, long double value) {
  return FormatFloat(pattern, value, FormatSettings);
}

}  // namespace numtext
