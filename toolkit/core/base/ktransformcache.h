#ifndef ZEVUDE_CORE_KTRANSFORMCACHE_H
#define ZEVUDE_CORE_KTRANSFORMCACHE_H

#include <cstdint>

namespace zevude_2006_11_1 {

// The validity of kept node transform results: one clock per SDK manager
// (KZevUdeManager::GetTransformCacheClock). A node keeps an evaluated global
// transform with its manager's clock and the generation it was computed at,
// and uses it again while that clock's generation has not moved. Everything
// of the manager that can change an evaluation's outcome - a property value,
// a stored value written without events, a curve, a curve node's structure,
// a take, a pivot or limit setting, a connection between nodes - makes the
// clock move (Invalidate) first or right after: every change makes every
// result the manager kept stale, and no result kept by another manager.
// Objects reach their manager's clock; curves and curve nodes carry the
// clock of the take they belong to (none while they belong to no take, when
// nothing evaluated can read them).
//
// The clock is its manager's, used by the one thread that uses the manager
// at a time, like the manager's objects: it needs no lock. It only moves
// when something was kept since it last moved, so the many changes of a
// read (nothing evaluated yet) cost a load each.
class KTransformCacheClock {
 public:
  // Makes every result kept under this clock stale.
  void Invalidate() {
    if (mInUse) {
      mInUse = false;
      ++mGeneration;
    }
  }
  // The generation a result computed now is kept with (never 0, so 0 can
  // mark "nothing kept"); from this call on, the next change moves it.
  uint64_t Generation() {
    mInUse = true;
    return mGeneration;
  }

 private:
  uint64_t mGeneration = 1;
  bool mInUse = false;
};

// pClock's Invalidate; nothing for null (what belongs to no manager's
// scene: nothing kept can rest on it).
inline void InvalidateTransformCaches(KTransformCacheClock* pClock) {
  if (pClock) pClock->Invalidate();
}

}  // namespace zevude_2006_11_1

#endif
