#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace workers {

// A small pool of persistent std::threads for the few passes worth
// splitting: a run or a chart pass over millions of points. Everything else
// stays on the caller's thread.
class WorkerPool {
 public:
  // The process's pool. No thread exists until width() or run() first needs
  // one.
  static WorkerPool& shared() noexcept;

  // How many parts can run at once: the pool's threads plus the caller's.
  // Starts the threads on the first call; 1 when none could be started.
  // Never throws.
  unsigned width() noexcept;

  // Calls task(part) once for every part in [0, parts) on the pool's threads
  // and the caller's, and returns when every call has returned. task must
  // not throw and must not call run(). With no threads, or parts <= 1, every
  // call runs on the caller's thread in order. Allocates nothing once the
  // pool has started.
  template <class Task>
  void run(std::size_t parts, Task&& task) noexcept {
    using T = std::remove_reference_t<Task>;
    runErased(
        parts, [](void* context, std::size_t part) noexcept { (*static_cast<T*>(context))(part); },
        const_cast<void*>(static_cast<const void*>(std::addressof(task))));
  }

 private:
  WorkerPool() = default;
  void runErased(std::size_t parts, void (*call)(void*, std::size_t) noexcept, void* context) noexcept;
};

}  // namespace workers
