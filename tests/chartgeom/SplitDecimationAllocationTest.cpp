// Exhaustion of memory in the split reduction, seen through a replaced
// global operator new: the parts run where no exception may leave them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "chartgeom/Decimation.h"
#include "CountingNew.h"

// Every allocation goes through it; it fails them only when armed.
const bool kHookInstalled = (testsupport::allocationHook = testsupport::failOnCountdown, true);

namespace {

using testsupport::allocationsBeforeFailure;

// Each allocation in turn fails: the split reduction reports std::bad_alloc
// (never a partial line, never terminate), and succeeds once none fails.
TEST(SplitDecimationOutOfMemory, EveryAllocationFailingInTurnThrowsBadAlloc) {
  const std::size_t n = 20'000;
  std::vector<double> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = static_cast<double>(i) * 0.01;
    y[i] = std::sin(x[i]);
  }
  const chartgeom::ColumnGrid grid{0, x.back() / 300};
  const std::size_t want = chartgeom::decimate(x.data(), y.data(), n, 0, x.back(), grid).size();
  for (long before = 0;; ++before) {
    SCOPED_TRACE(before);
    std::vector<chartgeom::Vertex> got;
    bool failed = false;
    allocationsBeforeFailure = before;
    try {
      got = chartgeom::decimate(x.data(), y.data(), n, 0, x.back(), grid, 4);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    const bool armed = allocationsBeforeFailure >= 0;
    allocationsBeforeFailure = -1;
    if (!failed) {
      ASSERT_TRUE(armed) << "a failed allocation went unreported";
      EXPECT_EQ(got.size(), want);
      break;
    }
    ASSERT_LT(before, 10'000);
  }
}

}  // namespace
