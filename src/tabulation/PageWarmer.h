#pragma once
// Private to the tabulation module.

#include <cstddef>
#include <thread>

namespace tabulation::detail {

// Faults in the pages of a run's fresh arrays on another thread, in the order
// the run writes them, so that the kernel's zeroing of new pages runs on a
// second core instead of inside the serial chain. Measured here at 10^6
// points: fresh huge pages cost the chain 2.7 ns a point for x and y
// (x·x: 9.7 ns a point against 6.5 for the chain alone). Only the kernel
// touches the memory (madvise with MADV_POPULATE_WRITE leaves present pages
// as they are), so it cannot race with the run's writes. Does nothing for
// arrays under 4 MiB, without that advice, or when no thread can be started.
// The destructor stops the thread and joins it: destroy it before the arrays.
class PageWarmer {
 public:
  PageWarmer(double* x, double* y, std::size_t count) noexcept;  // y may be null
  PageWarmer(const PageWarmer&) = delete;
  PageWarmer& operator=(const PageWarmer&) = delete;

 private:
  std::jthread thread_;
};

}  // namespace tabulation::detail
