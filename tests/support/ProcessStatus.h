#pragma once
// Figures of this process's memory from /proc/self/status, for the tests and
// benchmarks that measure it.
#include <fstream>
#include <string>

namespace testsupport {

// A kB field of /proc/self/status ("VmSize", "VmRSS", "VmHWM" …) in bytes;
// -1 when the field is not there.
inline long long statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size())) * 1024;
  return -1;
}

}  // namespace testsupport
