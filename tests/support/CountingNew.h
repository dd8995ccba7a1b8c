#pragma once
// A replaced global operator new for the tests that watch what code under
// test allocates: link the OBJECT target test_counting_new and set the hook.

#include <cstddef>
#include <new>

namespace testsupport {

// Called with the size before every allocation through operator new; may
// throw std::bad_alloc to make that allocation fail. Null: nothing is
// watched. Set it only around the code under test: the test framework
// allocates freely otherwise.
inline void (*allocationHook)(std::size_t size) = nullptr;

// The countdown most such tests arm: the allocation after this many fails
// (once; the countdown then disarms itself); -1: none fails.
inline long allocationsBeforeFailure = -1;
// A hook, or part of one, that runs the countdown: throws std::bad_alloc
// when it reaches zero.
inline void failOnCountdown(std::size_t = 0) {
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
}

}  // namespace testsupport
