#include "workers/WorkerPool.h"

namespace workers {

WorkerPool& WorkerPool::shared() noexcept {
  static WorkerPool pool;
  return pool;
}

unsigned WorkerPool::width() noexcept { return 1; }

void WorkerPool::runErased(std::size_t parts, void (*call)(void*, std::size_t) noexcept, void* context) noexcept {
  for (std::size_t part = 0; part < parts; ++part) call(context, part);
}

}  // namespace workers
