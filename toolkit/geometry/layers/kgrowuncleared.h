#ifndef ZEVUDE_GEOMETRY_KGROWUNCLEARED_H
#define ZEVUDE_GEOMETRY_KGROWUNCLEARED_H

#include "core/base/kitemarray.h"

namespace zevude_2006_11_1 {

// Sets the count of pArray to pCount (at least its count) for a caller that
// writes every added item right after: when the storage must grow, it grows
// to exactly the blocks needed and the added items are left as the storage
// has them (undefined until written) instead of being zero-filled first.
// Storage that already has more room than that keeps it, and the items are
// zero-filled as SetCount does. False (nothing changed) for a count below
// the array's or when the storage cannot grow.
inline bool GrowUncleared(KItemArray& pArray, int pCount) {
  if (pCount < pArray.GetCount()) return false;
  if (pCount == pArray.GetCount()) return true;
  const int lBlocks = (pCount - 1) / pArray.GetItemPerBlock() + 1;
  if (pArray.GetBlockCount() > lBlocks) return pArray.SetCount(pCount);
  // Reserve makes exactly the blocks needed; Resize to a count within them
  // neither moves nor clears the storage.
  return pArray.Reserve(pCount) && pArray.Resize(pCount);
}

}  // namespace zevude_2006_11_1

#endif
