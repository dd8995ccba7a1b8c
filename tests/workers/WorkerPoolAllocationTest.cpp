// What the pool allocates, and exhaustion of memory while it starts, seen
// through a replaced global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "workers/WorkerPool.h"
#include "CountingNew.h"

namespace {

std::atomic<long> gAllocations{0};
std::atomic<bool> gFailing{false};  // every allocation fails while set

void count(std::size_t) {
  gAllocations.fetch_add(1);
  if (gFailing.load()) throw std::bad_alloc();
}

}  // namespace

// Every allocation goes through it; it fails them only when armed.
const bool kHookInstalled = (testsupport::allocationHook = count, true);

namespace {

using workers::WorkerPool;

TEST(WorkerPoolAllocation, RunAllocatesNothingOnceStarted) {
  WorkerPool pool(4);
  ASSERT_EQ(pool.width(), 4u);
  std::atomic<long> sum{0};
  const long before = gAllocations.load();
  for (int round = 0; round < 100; ++round)
    pool.run(64, [&](std::size_t part) noexcept { sum.fetch_add(static_cast<long>(part)); });
  EXPECT_EQ(gAllocations.load(), before);
  EXPECT_EQ(sum.load(), 100 * 64 * 63 / 2);
}

// std::thread allocates the state it hands the new thread; when that fails
// the pool has no thread and runs every part on the caller's thread.
TEST(WorkerPoolAllocation, NoMemoryForAnyThread_Serial) {
  WorkerPool pool(4);
  gFailing = true;
  const unsigned width = pool.width();
  gFailing = false;
  EXPECT_EQ(width, 1u);
  std::vector<int> calls(50);
  pool.run(calls.size(), [&](std::size_t part) noexcept { ++calls[part]; });
  for (std::size_t part = 0; part < calls.size(); ++part) EXPECT_EQ(calls[part], 1) << part;
}

}  // namespace
