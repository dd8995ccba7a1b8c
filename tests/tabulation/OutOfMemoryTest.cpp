// Exhaustion of memory, simulated by a replaced global operator new.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "tabulation/Tabulation.h"

namespace {

// Armed only around the call under test; gtest allocates freely otherwise.
std::size_t gFailFromSize = SIZE_MAX;  // fail every allocation this large
long gAllocationsBeforeFailure = -1;   // fail the allocation after this many; -1: never
long gAllocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (size >= gFailFromSize) throw std::bad_alloc();
  if (gAllocationsBeforeFailure == 0) {
    gAllocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (gAllocationsBeforeFailure > 0) --gAllocationsBeforeFailure;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC takes the replacement pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using tabulation::DataError;
using tabulation::Outcome;

Outcome runDisarmedAfter(const tabulation::Inputs& inputs) {
  Outcome outcome;
  try {
    outcome = tabulation::tabulate(inputs, numtext::TFormatSettings{','});
  } catch (...) {
    gFailFromSize = SIZE_MAX;
    gAllocationsBeforeFailure = -1;
    throw;
  }
  gFailFromSize = SIZE_MAX;
  gAllocationsBeforeFailure = -1;
  return outcome;
}

TEST(TabulationOutOfMemory, LargeAllocationFailing_OutOfMemory) {
  gFailFromSize = std::size_t{1} << 20;
  const Outcome outcome = runDisarmedAfter({"0", "1000000", "1", 1, 0});
  EXPECT_EQ(outcome.error, DataError::OutOfMemory);
  EXPECT_EQ(outcome.points, nullptr);
}

// Each allocation of a run fails in turn; every one of them must come back
// as OutOfMemory, never as an exception, until the run needs no more.
TEST(TabulationOutOfMemory, EveryAllocationFailingInTurn_OutOfMemory) {
  for (const int function : {-1, 0, 1}) {
    SCOPED_TRACE(function);
    const tabulation::Inputs inputs{"0", "10", "0,1", function, 0};
    gAllocations = 0;
    ASSERT_EQ(runDisarmedAfter(inputs).error, DataError::None);
    const long needed = gAllocations;
    ASSERT_GE(needed, 2);  // at least the x array and the shared result
    for (long before = 0; before < needed; ++before) {
      gAllocationsBeforeFailure = before;
      Outcome outcome;
      ASSERT_NO_THROW(outcome = runDisarmedAfter(inputs)) << "allocation " << before;
      EXPECT_EQ(outcome.error, DataError::OutOfMemory) << "allocation " << before;
      EXPECT_EQ(outcome.points, nullptr);
    }
  }
}

// The cap is checked before anything is allocated for the points.
TEST(TabulationOutOfMemory, OverTheCap_TooManyPointsWithoutALargeAllocation) {
  gFailFromSize = std::size_t{1} << 20;
  EXPECT_EQ(runDisarmedAfter({"0", "16777216", "1", 0, 0}).error, DataError::TooManyPoints);
  gFailFromSize = std::size_t{1} << 20;
  EXPECT_EQ(runDisarmedAfter({"0", "1E18", "1", 0, 0}).error, DataError::TooManyPoints);
}

}  // namespace
