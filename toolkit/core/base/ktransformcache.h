#ifndef ZEVUDE_CORE_KTRANSFORMCACHE_H
#define ZEVUDE_CORE_KTRANSFORMCACHE_H

#include <atomic>
#include <cstdint>

namespace zevude_2006_11_1 {

// The validity of kept node transform results. A node keeps an evaluated
// global transform with the generation it was computed at and uses it
// again while the generation has not moved. Everything that can change an
// evaluation's outcome - a property value, a stored value written without
// events, a curve, a curve node's structure, a take, a pivot or limit
// setting, a connection between nodes - calls InvalidateTransformCaches
// first or right after: one count for the whole process, so every change
// makes every kept result stale. Coarse, but a kept result is never stale.
//
// The count only moves when something was kept since the last move, so the
// many changes of a read (nothing evaluated yet) cost a load each.
namespace ktransformcache_internal {
inline std::atomic<uint64_t> gGeneration{1};
inline std::atomic<bool> gInUse{false};
}  // namespace ktransformcache_internal

// Makes every kept transform result stale. Any thread; cheap.
inline void InvalidateTransformCaches() {
  using namespace ktransformcache_internal;
  if (gInUse.load(std::memory_order_relaxed)) {
    gInUse.store(false, std::memory_order_relaxed);
    gGeneration.fetch_add(1, std::memory_order_relaxed);
  }
}

// The generation a result computed now is kept with (never 0, so 0 can
// mark "nothing kept"); from this call on, the next change moves it.
inline uint64_t TransformCacheGeneration() {
  using namespace ktransformcache_internal;
  gInUse.store(true, std::memory_order_relaxed);
  return gGeneration.load(std::memory_order_relaxed);
}

}  // namespace zevude_2006_11_1

#endif
