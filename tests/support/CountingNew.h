#pragma once
// A replaced global operator new for the tests that watch what code under
// test allocates: link the OBJECT target test_counting_new and set the hook.

#include <cstddef>

namespace testsupport {

// Called with the size before every allocation through operator new; may
// throw std::bad_alloc to make that allocation fail. Null: nothing is
// watched. Set it only around the code under test: the test framework
// allocates freely otherwise.
inline void (*allocationHook)(std::size_t size) = nullptr;

}  // namespace testsupport
