/*
 * Keeps a sparse set of integers as blocks of 32-bit words, reached through a sorted table that
 * copies of a set share until one of them writes. To add a value, a caller gets a slot from
 * EnsureRange and passes it to SetBit; a later EnsureRange can insert or join blocks, so older
 * slots may then name a different block. Bit changes go through SetWord, which unshares the table,
 * then the block, and then stores. Searches read the blocks in place and rely on their order and
 * on empty slots standing at the table's end.
 */
#include "core/engine/kpagedbitset.h"

#include <cstddef>
#include <cstring>

#include "core/files/kmemorypool.h"

namespace zevude_2006_11_1 {

namespace {

// Bits per word as a shift: value >> kWordShift is its word index.
const int kWordShift = 5;

// The global pool's shape: blocks below 128 KB, 4-byte granularity, no extra
// alignment, caching while at most 2 MB are held.
KMemoryReusePool* Pool() { return GetOrCreateGlobalMemoryPool(0x20000, 2, 0, 0x200000); }

void* PoolAllocate(size_t pSize) {
  KMemoryReusePool* lPool = Pool();
  if (!lPool) return nullptr;
  KMemoryReusePool::KXAllocStd lAllocator;
  return lPool->Allocate(lAllocator, pSize);
}

// The block must come from PoolAllocate, because both ways out hand it to a KMemoryReusePool. Null
// is ignored.
void PoolFree(void* pBlock) {
  if (!pBlock) return;
  KMemoryReusePool::KXAllocStd lAllocator;
  if (KMemoryReusePool* lPool = GetGlobalMemoryPool()) {
    lPool->Free(lAllocator, pBlock);
    return;
  }
  // The pools are gone (shut-down ran while this set lived): a pool that
  // caches nothing gives the block back to the system through its header.
  KMemoryReusePool lReleaser(0, 2, 0, 0);
  lReleaser.Free(lAllocator, pBlock);
}

int32_t LastWord(const KPagedBitSetRange& pRange) { return pRange.mFirst + pRange.mCount - 1; }

bool Covers(const KPagedBitSetRange& pOuter, const KPagedBitSetRange& pInner) {
  return pOuter.mFirst <= pInner.mFirst && LastWord(pInner) <= LastWord(pOuter);
}

}  // namespace

// Header of a single allocation whose words follow it directly: a block of 5 words takes 12 + 20 =
// 32 bytes. The count tells how many tables list the block. It is a plain integer, so sets that
// share storage must not be copied or changed from two threads at once.
struct KPagedBitSet::Block {
  int32_t mFirst;
  int32_t mCount;
  int32_t mRefCount;

  uint32_t* Words() { return reinterpret_cast<uint32_t*>(this + 1); }
  const uint32_t* Words() const { return reinterpret_cast<const uint32_t*>(this + 1); }
  KPagedBitSetRange Range() const { return {mFirst, mCount}; }

  // A block over pRange with every byte pFill and reference count 1; null.
  static Block* Make(const KPagedBitSetRange& pRange, uint8_t pFill) {
    const size_t lBytes = sizeof(Block) + sizeof(uint32_t) * static_cast<size_t>(pRange.mCount);
    auto* lBlock = static_cast<Block*>(PoolAllocate(lBytes));
    if (!lBlock) return nullptr;
    lBlock->mFirst = pRange.mFirst;
    lBlock->mCount = pRange.mCount;
    lBlock->mRefCount = 1;
    std::memset(lBlock->Words(), pFill, sizeof(uint32_t) * static_cast<size_t>(pRange.mCount));
    return lBlock;
  }
};

struct KPagedBitSet::Table {
  int32_t mReserved;
  int32_t mCapacity;
  int32_t mRefCount;
  // Brings the header to 16 bytes, so the 8-byte slot pointers of a 64-bit build start at a
  // multiple of 8 within the allocation.
  int32_t mPadding;

  Block** Slots() { return reinterpret_cast<Block**>(this + 1); }

  // A table of pCapacity null slots with reference count 1; null.
  static Table* Make(int32_t pCapacity) {
    const size_t lBytes = sizeof(Table) + sizeof(Block*) * static_cast<size_t>(pCapacity);
    auto* lTable = static_cast<Table*>(PoolAllocate(lBytes));
    if (!lTable) return nullptr;
    lTable->mReserved = 0;
    lTable->mCapacity = pCapacity;
    lTable->mRefCount = 1;
    lTable->mPadding = 0;
    // The null slots mark where the used part ends, which is what UsedSlotCount looks for.
    for (int32_t i = 0; i < pCapacity; ++i) lTable->Slots()[i] = nullptr;
    return lTable;
  }
};

KPagedBitSet::KPagedBitSet() : mTable(nullptr) {}

KPagedBitSet::KPagedBitSet(const KPagedBitSet& pOther) : mTable(pOther.mTable) {
  if (mTable) ++mTable->mRefCount;
}

KPagedBitSet& KPagedBitSet::operator=(const KPagedBitSet& pOther) {
  // Comparing tables rather than sets covers self-assignment and also two sets that already share
  // a table, whose count must then stay as it is.
  if (mTable != pOther.mTable) {
    Table* lOld = mTable;
    mTable = pOther.mTable;
    if (mTable) ++mTable->mRefCount;
    if (lOld && --lOld->mRefCount == 0) FreeTable(lOld);
  }
  return *this;
}

KPagedBitSet::~KPagedBitSet() {
  if (mTable && --mTable->mRefCount == 0) FreeTable(mTable);
  mTable = nullptr;
}

void KPagedBitSet::ReleaseBlock(Block* pBlock) {
  if (pBlock && --pBlock->mRefCount == 0) PoolFree(pBlock);
}

void KPagedBitSet::FreeTable(Table* pTable) {
  // Callers drop their reference first; a table that still has one is left alone.
  if (!pTable || pTable->mRefCount != 0) return;
  for (int32_t i = 0; i < pTable->mCapacity; ++i) ReleaseBlock(pTable->Slots()[i]);
  PoolFree(pTable);
}

// Counts up to the first null slot, so the used slots must stay packed at the front. Resize and
// RemoveBlock shift entries to keep them so.
int KPagedBitSet::UsedSlotCount() const {
  if (!mTable) return 0;
  int lCount = 0;
  while (lCount < mTable->mCapacity && mTable->Slots()[lCount]) ++lCount;
  return lCount;
}

bool KPagedBitSet::FindFirst(int32_t pFrom, int32_t pTo, int pPattern, int32_t& pValue) const {
  const int lUsed = UsedSlotCount();
  if (lUsed == 0) return false;
  const bool lHasEnd = pTo >= 0;
  // 64 bits wide because stepping past the highest possible value, 2147483647, would overflow an
  // int32_t.
  int64_t b = pFrom < 0 ? 0 : pFrom;
  for (int s = 0; s < lUsed; ++s) {
    if (lHasEnd && b >= pTo) return false;
    const Block* lBlock = mTable->Slots()[s];
    const int64_t lFirstBit = static_cast<int64_t>(lBlock->mFirst) << kWordShift;
    // A block with first word 2 and count 1 holds bits 64 to 95.
    const int64_t lLastBit = ((static_cast<int64_t>(lBlock->mFirst) + lBlock->mCount) << kWordShift) - 1;
    if (lLastBit < b) continue;
    // Here b lies in the gap before this block, where no word is stored, so a search for a clear
    // bit or for either kind ends at b itself.
    if (pPattern <= 0 && b < lFirstBit) {
      pValue = static_cast<int32_t>(b);
      return true;
    }
    if (b < lFirstBit) b = lFirstBit;
    for (; b <= lLastBit; ++b) {
      if (lHasEnd && b >= pTo) return false;
      const int64_t lWord = (b >> kWordShift) - lBlock->mFirst;
      const uint32_t lBits = lBlock->Words()[lWord];
      // A whole word without the bit looked for is passed over at once (ids
      // are searched from 0 on every allocation).
      if ((b & 31) == 0 && pPattern >= 0 && lBits == (pPattern ? 0u : ~0u)) {
        // Together with the loop's own ++b this moves on 32 bits, to the start of the next word.
        b += 31;
        continue;
      }
      const bool lSet = (lBits >> (b & 31)) & 1u;
      if (pPattern < 0 || lSet == (pPattern != 0)) {
        pValue = static_cast<int32_t>(b);
        return true;
      }
    }
  }
  return false;
}

int32_t KPagedBitSet::GetHighestSetBit() const {
  // Blocks are sorted and do not overlap, so the first non-zero word met from the back holds the
  // answer. With first word 2, w = 0 and word 0x10 the result is 64 + 4 = 68.
  for (int s = UsedSlotCount() - 1; s >= 0; --s) {
    const Block* lBlock = mTable->Slots()[s];
    for (int32_t w = lBlock->mCount - 1; w >= 0; --w) {
      const uint32_t lWord = lBlock->Words()[w];
      if (lWord == 0) continue;
      int lBit = 31;
      while (!((lWord >> lBit) & 1u)) --lBit;
      return ((lBlock->mFirst + w) << kWordShift) + lBit;
    }
  }
  return -1;
}

bool KPagedBitSet::ClearBit(int32_t pValue) {
  if (pValue < 0) return true;
  const int32_t lWordIndex = pValue >> kWordShift;
  for (int s = UsedSlotCount() - 1; s >= 0; --s) {
    const Block* lBlock = mTable->Slots()[s];
    if (lWordIndex < lBlock->mFirst || lWordIndex > LastWord(lBlock->Range())) continue;
    const int32_t lWord = lWordIndex - lBlock->mFirst;
    const uint32_t lValue = lBlock->Words()[lWord];
    const uint32_t lMask = 1u << (pValue & 31);
    // Leaving here keeps shared storage shared when there is nothing to clear. A block whose last
    // bit is cleared stays in the table.
    if (!(lValue & lMask)) return true;
    return SetWord(s, lWord, lValue & ~lMask) >= 0;
  }
  return true;
}

bool KPagedBitSet::Detach() {
  if (!mTable || mTable->mRefCount <= 1) return true;
  Table* lCopy = Table::Make(mTable->mCapacity);
  if (!lCopy) return false;
  for (int32_t i = 0; i < mTable->mCapacity; ++i) {
    Block* lBlock = mTable->Slots()[i];
    // Both tables now list the block, so its count rises, and a later MakeUnique sees that it must
    // copy before a write.
    if (lBlock) ++lBlock->mRefCount;
    lCopy->Slots()[i] = lBlock;
  }
  if (--mTable->mRefCount == 0) FreeTable(mTable);
  mTable = lCopy;
  return true;
}

// The table must already be unshared, since the slot is overwritten in place and other sets would
// see the change.
bool KPagedBitSet::MakeUnique(int pSlot) {
  Block* lBlock = mTable->Slots()[pSlot];
  if (lBlock->mRefCount <= 1) return true;
  Block* lCopy = Block::Make(lBlock->Range(), 0);
  if (!lCopy) return false;
  std::memcpy(lCopy->Words(), lBlock->Words(), sizeof(uint32_t) * static_cast<size_t>(lBlock->mCount));
  ReleaseBlock(lBlock);
  mTable->Slots()[pSlot] = lCopy;
  return true;
}

int KPagedBitSet::SetWord(int pSlot, int32_t pWordIndex, uint32_t pWord) {
  // The checks come before any unsharing, so a bad slot or index costs no copy.
  if (!mTable || pSlot < 0 || pSlot >= mTable->mCapacity || !mTable->Slots()[pSlot]) return -1;
  if (pWordIndex < 0 || pWordIndex >= mTable->Slots()[pSlot]->mCount) return -1;
  if (!Detach() || !MakeUnique(pSlot)) return -1;
  // The slot is read afresh because Detach may have replaced the table and MakeUnique the block.
  mTable->Slots()[pSlot]->Words()[pWordIndex] = pWord;
  return pSlot;
}

int KPagedBitSet::SetBit(int pSlot, int32_t pValue) {
  if (!mTable || pSlot < 0 || pSlot >= mTable->mCapacity || !mTable->Slots()[pSlot] || pValue < 0) {
    return -1;
  }
  const Block* lBlock = mTable->Slots()[pSlot];
  const int32_t lWord = (pValue >> kWordShift) - lBlock->mFirst;
  if (lWord < 0 || lWord >= lBlock->mCount) return -1;
  const uint32_t lOld = lBlock->Words()[lWord];
  const uint32_t lNew = lOld | (1u << (pValue & 31));
  if (lNew == lOld) return pSlot;
  return SetWord(pSlot, lWord, lNew);
}

bool KPagedBitSet::UnionRange(const KPagedBitSetRange& pA, const KPagedBitSetRange& pB,
                              KPagedBitSetRange& pOut) {
  const bool lEqual = pA.mFirst == pB.mFirst && pA.mCount == pB.mCount;
  const int32_t lFirst = pA.mFirst < pB.mFirst ? pA.mFirst : pB.mFirst;
  const int32_t lLast = LastWord(pA) > LastWord(pB) ? LastWord(pA) : LastWord(pB);
  // Written last, from locals, so pOut may be the same object as an input, as in Merge. A gap is
  // included: {2, 3} and {8, 1} give {2, 7}.
  pOut = {lFirst, lLast - lFirst + 1};
  return lEqual;
}

bool KPagedBitSet::IntersectRange(const KPagedBitSetRange& pA, const KPagedBitSetRange& pB,
                                  KPagedBitSetRange& pOut) {
  if (pA.mFirst == pB.mFirst && pA.mCount == pB.mCount) {
    pOut = pA;
    return true;
  }
  const int32_t lFirst = pA.mFirst > pB.mFirst ? pA.mFirst : pB.mFirst;
  const int32_t lLast = LastWord(pA) < LastWord(pB) ? LastWord(pA) : LastWord(pB);
  // {2, 3} and {8, 1} give first 8 and last 4, so the count is -3.
  pOut = {lFirst, lLast - lFirst + 1};
  return false;
}

bool KPagedBitSet::CreateBlock(int pSlot, const KPagedBitSetRange& pRange, uint8_t pFill) {
  Block* lOld = mTable->Slots()[pSlot];
  KPagedBitSetRange lRange = pRange;
  if (lOld) UnionRange(lOld->Range(), pRange, lRange);
  // Made before the old block is released, so a failed allocation leaves the slot as it was. The
  // table must be unshared by the caller.
  Block* lBlock = Block::Make(lRange, pFill);
  if (!lBlock) return false;
  if (lOld) {
    std::memcpy(lBlock->Words() + (lOld->mFirst - lRange.mFirst), lOld->Words(),
                sizeof(uint32_t) * static_cast<size_t>(lOld->mCount));
    ReleaseBlock(lOld);
  }
  mTable->Slots()[pSlot] = lBlock;
  return true;
}

int KPagedBitSet::Resize(const KPagedBitSetRange& pRange, uint8_t pFill) {
  if (!mTable) {
    mTable = Table::Make(1);
    if (!mTable) return -1;
  }
  if (!Detach()) return -1;
  const int lUsed = UsedSlotCount();
  int lSlot = 0;
  while (lSlot < lUsed && mTable->Slots()[lSlot]->mFirst < pRange.mFirst) ++lSlot;
  // Allocated before any slot moves, so on failure the table still lists the same blocks.
  Block* lBlock = Block::Make(pRange, pFill);
  if (!lBlock) return -1;
  if (lUsed == mTable->mCapacity) {
    // The table is full: double it.
    Table* lGrown = Table::Make(mTable->mCapacity * 2);
    if (!lGrown) {
      ReleaseBlock(lBlock);
      return -1;
    }
    std::memcpy(lGrown->Slots(), mTable->Slots(), sizeof(Block*) * static_cast<size_t>(lUsed));
    PoolFree(mTable);  // unshared: its blocks now belong to the new table
    mTable = lGrown;
  }
  for (int i = lUsed; i > lSlot; --i) mTable->Slots()[i] = mTable->Slots()[i - 1];
  mTable->Slots()[lSlot] = lBlock;
  return lSlot;
}

void KPagedBitSet::RemoveBlock(int pSlot) {
  const int lUsed = UsedSlotCount();
  ReleaseBlock(mTable->Slots()[pSlot]);
  for (int i = pSlot; i + 1 < lUsed; ++i) mTable->Slots()[i] = mTable->Slots()[i + 1];
  // After the shift the last pointer stands twice; clearing it keeps one slot per reference and
  // the null slots at the end.
  mTable->Slots()[lUsed - 1] = nullptr;
}

bool KPagedBitSet::Merge(const KPagedBitSetRange& pRange, int pSlot, int pTarget) {
  if (!Detach()) return false;
  // This pointer outlives the growth of the target, because slot pSlot keeps its reference until
  // RemoveBlock.
  Block* lSource = mTable->Slots()[pSlot];
  KPagedBitSetRange lRange;
  UnionRange(mTable->Slots()[pTarget]->Range(), lSource->Range(), lRange);
  UnionRange(lRange, pRange, lRange);
  if (!Covers(mTable->Slots()[pTarget]->Range(), lRange)) {
    if (!CreateBlock(pTarget, lRange, 0)) return false;
  } else if (!MakeUnique(pTarget)) {
    return false;
  }
  Block* lTarget = mTable->Slots()[pTarget];
  uint32_t* lInto = lTarget->Words() + (lSource->mFirst - lTarget->mFirst);
  // OR is needed because the grown target may overlap the source and already hold bits there.
  for (int32_t i = 0; i < lSource->mCount; ++i) lInto[i] |= lSource->Words()[i];
  RemoveBlock(pSlot);
  return true;
}

int KPagedBitSet::EnsureRange(const KPagedBitSetRange& pRange) {
  if (pRange.mFirst < 0 || pRange.mCount < 1 || LastWord(pRange) < pRange.mFirst) return -1;
  if (UsedSlotCount() == 0) return Resize(pRange, 0);
  int lMerged = -1;
  for (int s = 0; s < UsedSlotCount();) {
    const KPagedBitSetRange lBlockRange = mTable->Slots()[s]->Range();
    if (lMerged < 0 && Covers(lBlockRange, pRange)) return s;
    // The neighbourhood that is worth joining: 9 words before and after (256
    // bits plus one word), at least 3 words.
    const KPagedBitSetRange lBase = lMerged < 0 ? pRange : mTable->Slots()[lMerged]->Range();
    // A range {20, 1} looks at words 11 to 29, so a block over 5 to 12 is joined and one over 5 to
    // 8 is not. When the start is cut off at 0 the count stays, so {2, 1} looks at words 0 to 18.
    const KPagedBitSetRange lWide{lBase.mFirst - 9 > 0 ? lBase.mFirst - 9 : 0,
                                  lBase.mCount + 18 > 3 ? lBase.mCount + 18 : 3};
    KPagedBitSetRange lOverlap;
    const bool lEqual = IntersectRange(lBlockRange, lWide, lOverlap);
    if (!lEqual && lOverlap.mCount <= 0) {
      ++s;
      continue;
    }
    if (lMerged < 0) {
      lMerged = s;
      if (!Covers(lBlockRange, pRange)) {
        // Detach comes first because CreateBlock writes into the table. Widening 5 to 12 for word
        // 20 gives 5 to 20, and later blocks are measured against that larger range.
        if (!Detach() || !CreateBlock(s, pRange, 0)) return -1;
      }
      ++s;
    } else {
      // s stays put, because the following block has moved down into it. lMerged is below s, so
      // the removal does not shift it.
      if (!Merge(pRange, s, lMerged)) return -1;
    }
  }
  if (lMerged >= 0) return lMerged;
  return Resize(pRange, 0);
}

}  // namespace zevude_2006_11_1
