#pragma once
// For tests that run the window under an address-space limit (RLIMIT_AS, as
// `prlimit --as` sets it) just above what it maps, and must fail rather than
// hang when something waits for good.
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ProcessStatus.h"

namespace testsupport {

// Kills the process (status 3) when not disarmed in time. Its thread exists
// before any limit is set, so it never needs memory the limit refuses.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!woken_.wait_for(lock, limit, [this] { return disarmed_; })) {
            std::fprintf(stderr, "watchdog: no end after %lld s: the program hangs\n",
                         static_cast<long long>(limit.count()));
            std::_Exit(3);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      disarmed_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool disarmed_ = false;
  std::thread thread_;
};

// This process's mapped address space in bytes (VmSize).
inline unsigned long long mappedBytes() {
  const long long bytes = statusBytes("VmSize");
  return bytes > 0 ? static_cast<unsigned long long>(bytes) : 0;
}

// Limits the address space to what is mapped now plus margin, for its
// lifetime.
class AddressSpaceCap {
 public:
  explicit AddressSpaceCap(unsigned long long margin) {
    getrlimit(RLIMIT_AS, &before_);
    rlimit capped = before_;
    capped.rlim_cur = mappedBytes() + margin;
    ok_ = setrlimit(RLIMIT_AS, &capped) == 0;
  }
  ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &before_); }
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit before_{};
  bool ok_ = false;
};

}  // namespace testsupport
