#include "core/engine/internal/kplugsourceindex.h"

#include <new>

#include "core/base/kobjectarena.h"

namespace zevude_2006_11_1 {

namespace {

// The smallest power of two holding pCount plugs at most half full.
uint32_t CapacityFor(int pCount) {
  uint32_t lCapacity = 64;
  while (lCapacity < 0x40000000u && lCapacity / 2 < static_cast<uint32_t>(pCount)) lCapacity *= 2;
  return lCapacity;
}

int Log2(uint32_t pPowerOfTwo) {
  int lBits = 0;
  while ((1u << lBits) < pPowerOfTwo) ++lBits;
  return lBits;
}

}  // namespace

KPlugSourceIndex* KPlugSourceIndex::Create(int pExpected) {
  void* lMemory = KObjectArena::AllocateTagged(KObjectArena::GetCurrent(), sizeof(KPlugSourceIndex));
  if (!lMemory) return nullptr;
  KPlugSourceIndex* lIndex = new (lMemory) KPlugSourceIndex();
  if (!lIndex->Rehash(CapacityFor(pExpected))) {
    Destroy(lIndex);
    return nullptr;
  }
  return lIndex;
}

void KPlugSourceIndex::Destroy(KPlugSourceIndex* pIndex) {
  if (!pIndex) return;
  pIndex->~KPlugSourceIndex();
  KObjectArena::FreeTagged(pIndex);
}

KPlugSourceIndex::~KPlugSourceIndex() { KObjectArena::FreeTagged(mSlots); }

uint32_t KPlugSourceIndex::Home(const KPlug* pPlug) const {
  // Fibonacci hashing: the high bits of the product spread addresses that
  // differ only in their low bits.
  const uint64_t lKey = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pPlug));
  return static_cast<uint32_t>((lKey * 0x9E3779B97F4A7C15ull) >> mShift) & mMask;
}

uint32_t KPlugSourceIndex::Find(const KPlug* pPlug) const {
  uint32_t i = Home(pPlug);
  while (mSlots[i].mPlug && mSlots[i].mPlug != pPlug) i = (i + 1) & mMask;
  return i;
}

bool KPlugSourceIndex::Rehash(uint32_t pCapacity) {
  Slot* lSlots = static_cast<Slot*>(
      KObjectArena::AllocateTagged(KObjectArena::GetCurrent(), sizeof(Slot) * pCapacity));
  if (!lSlots) return false;
  for (uint32_t i = 0; i < pCapacity; ++i) lSlots[i] = Slot{nullptr, 0, 0};
  Slot* lOld = mSlots;
  const uint32_t lOldCapacity = lOld ? mMask + 1 : 0;
  mSlots = lSlots;
  mMask = pCapacity - 1;
  mShift = 64 - Log2(pCapacity);
  for (uint32_t i = 0; i < lOldCapacity; ++i) {
    if (lOld[i].mPlug) mSlots[Find(lOld[i].mPlug)] = lOld[i];
  }
  KObjectArena::FreeTagged(lOld);
  return true;
}

bool KPlugSourceIndex::Add(const KPlug* pPlug, int pPosition) {
  uint32_t i = Find(pPlug);
  if (mSlots[i].mPlug) {
    ++mSlots[i].mCount;
    return true;
  }
  if (static_cast<uint32_t>(mUsed + 1) > (mMask + 1) / 2) {
    if (mMask + 1 >= 0x40000000u || !Rehash((mMask + 1) * 2)) return false;
    i = Find(pPlug);
  }
  mSlots[i] = Slot{pPlug, 1, pPosition};
  ++mUsed;
  return true;
}

void KPlugSourceIndex::Remove(const KPlug* pPlug) {
  uint32_t i = Find(pPlug);
  if (!mSlots[i].mPlug || --mSlots[i].mCount > 0) return;
  // Backward-shift deletion: the plugs after the freed slot in its run move
  // up when their home lies at or before it, so no probe sequence is cut.
  uint32_t j = i;
  for (;;) {
    j = (j + 1) & mMask;
    if (!mSlots[j].mPlug) break;
    const uint32_t lHome = Home(mSlots[j].mPlug);
    // Whether lHome lies cyclically in (i, j]: then the plug stays.
    const bool lStays = i <= j ? (i < lHome && lHome <= j) : (i < lHome || lHome <= j);
    if (lStays) continue;
    mSlots[i] = mSlots[j];
    i = j;
  }
  mSlots[i] = Slot{nullptr, 0, 0};
  --mUsed;
}

int KPlugSourceIndex::Count(const KPlug* pPlug) const {
  const Slot& lSlot = mSlots[Find(pPlug)];
  return lSlot.mPlug ? lSlot.mCount : 0;
}

int KPlugSourceIndex::Count(const KPlug* pPlug, int& pHint) const {
  const Slot& lSlot = mSlots[Find(pPlug)];
  pHint = lSlot.mHint;
  return lSlot.mPlug ? lSlot.mCount : 0;
}

void KPlugSourceIndex::SetHint(const KPlug* pPlug, int pPosition) {
  Slot& lSlot = mSlots[Find(pPlug)];
  if (lSlot.mPlug) lSlot.mHint = pPosition;
}

}  // namespace zevude_2006_11_1
