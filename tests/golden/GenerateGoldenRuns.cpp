// Writes the expected fingerprints of the golden runs, in the form
// GoldenRunsTest.cpp includes:
//   build/tests/golden/golden_runs_generate > tests/golden/GoldenFingerprints.inc
// Only the x86-64 Linux build with the x87 unit defines them; every other
// build must agree with what it wrote.
#include <cstdio>

#include "GoldenRuns.h"

int main() {
  std::printf("// Written by golden_runs_generate on x86-64 Linux with the x87 unit; do not edit.\n");
  for (const golden::GoldenRun& run : golden::goldenRuns()) {
    std::printf("{\"%s\", \"%s\"},\n", run.name, golden::fingerprint(run).c_str());
  }
  return 0;
}
