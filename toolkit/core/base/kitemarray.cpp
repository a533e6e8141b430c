/*
 * Keeps fixed-size items in one contiguous buffer that is measured in whole blocks and comes
 * either from the heap or from an arena. Operations that need room work out a block count and go
 * through Reallocate, which changes the buffer and block count only on success; the item count is
 * updated last, so a failure leaves the array as it was. Releasing or moving a buffer derives its
 * byte size from the current block count and items per block, so those must still describe the old
 * buffer at that moment.
 */
#include "core/base/kitemarray.h"

#include <climits>
#include <cstdint>
#include <functional>

#include "core/base/kalloc.h"
#include "core/base/kinterfaces.h"
#include "core/base/kobjectarena.h"

namespace zevude_2006_11_1 {

namespace {
// Blocks needed to hold pCount items, at least one.
int BlocksFor(int64_t pCount, int pItemPerBlock) {
  // Rounds up in 64 bits so the sum cannot overflow an int: with 16 items per block, 17 items give
  // (17 + 15) / 16 = 2 blocks, and 0 items give 0, raised to 1 below.
  int64_t lBlocks = (pCount + pItemPerBlock - 1) / pItemPerBlock;
  if (lBlocks < 1) lBlocks = 1;
  return lBlocks > INT_MAX ? INT_MAX : static_cast<int>(lBlocks);
}
}  // namespace

// Raising both sizes to at least 1 keeps the division in BlocksFor defined and gives each item its
// own address.
KItemArray::KItemArray(int pItemPerBlock, int pItemSize)
    : mCount(0),
      mBlockCount(0),
      mItemPerBlock(pItemPerBlock < 1 ? 1 : pItemPerBlock),
      mItemSize(pItemSize < 1 ? 1 : pItemSize),
      mData(nullptr),
      mArena(nullptr) {}

KItemArray::~KItemArray() { Clear(); }

void KItemArray::SetItemPerBlock(int pItemPerBlock) {
  // Call this only while no storage is held: the block count is not converted, so the byte size
  // computed for an existing buffer would no longer match it.
  mItemPerBlock = pItemPerBlock < 1 ? 1 : pItemPerBlock;
}

size_t KItemArray::ByteOffset(int pItems) const {
  return static_cast<size_t>(pItems) * static_cast<size_t>(mItemSize);
}

bool KItemArray::Reallocate(int pBlocks) {
  // The item count of the new storage must stay an int, and its byte size a
  // size_t.
  int64_t lItems = static_cast<int64_t>(pBlocks) * mItemPerBlock;
  if (pBlocks < 1 || lItems > INT_MAX) return false;
  uint64_t lBytes = static_cast<uint64_t>(lItems) * static_cast<uint64_t>(mItemSize);
  // The product itself cannot wrap, as both factors are below 2^31; this limit matters where
  // size_t is narrower than 64 bits.
  if (lBytes > SIZE_MAX / 2) return false;
  void* lData = mArena ? MoveStorage(mArena, static_cast<size_t>(lBytes))
                       : KRealloc(mData, static_cast<size_t>(lBytes));
  if (!lData) return false;
  mData = lData;
  mBlockCount = pBlocks;
  return true;
}

void* KItemArray::MoveStorage(KObjectArena* pArena, size_t pBytes) {
  // This product fits an int because Reallocate refused any larger item count.
  const size_t lOldBytes = ByteOffset(mBlockCount * mItemPerBlock);
  if (mData && pArena && pArena == mArena) return pArena->Resize(mData, lOldBytes, pBytes);
  void* lData = pArena ? pArena->Allocate(pBytes) : KMalloc(pBytes);
  if (!lData) return nullptr;
  if (mData) {
    std::memcpy(lData, mData, lOldBytes < pBytes ? lOldBytes : pBytes);
    // Releases through mArena, still the old source here, and nulls mData; the caller has to store
    // the returned pointer.
    FreeStorage();
  }
  return lData;
}

void KItemArray::FreeStorage() {
  if (!mData) return;
  if (mArena)
    mArena->Free(mData, ByteOffset(mBlockCount * mItemPerBlock));
  else
    KFree(mData);
  mData = nullptr;
}

bool KItemArray::SetArena(KObjectArena* pArena) {
  if (pArena == mArena) return true;
  if (mData) {
    void* lData = MoveStorage(pArena, ByteOffset(mBlockCount * mItemPerBlock));
    if (!lData) return false;
    mData = lData;
  }
  // Switched only after the move, because MoveStorage returns the old buffer to the previous
  // arena.
  mArena = pArena;
  return true;
}

void KItemArray::ZeroFrom(int pFirst, int pBlocks) {
  size_t lEnd = ByteOffset(pBlocks * mItemPerBlock);
  size_t lStart = ByteOffset(pFirst);
  // The comparison also keeps the unsigned subtraction from wrapping when there is nothing to
  // fill.
  if (mData && lStart < lEnd) std::memset(static_cast<char*>(mData) + lStart, 0, lEnd - lStart);
}

int KItemArray::InsertAt(int pIndex, const void* pItem) {
  if (pIndex < 0 || !pItem || mCount == INT_MAX) return -1;
  if (pIndex > mCount) pIndex = mCount;
  // An item taken from this array's own storage is found again by its offset,
  // since growing may move the storage and the insert may move the item.
  const char* lItem = static_cast<const char*>(pItem);
  const char* lOldData = static_cast<const char*>(mData);
  // std::less gives a total order even for pointers into unrelated buffers, where a plain < would
  // be unspecified.
  const bool lOwnItem =
      lOldData && !std::less<const char*>()(lItem, lOldData) &&
      std::less<const char*>()(lItem, lOldData + ByteOffset(mBlockCount * mItemPerBlock));
  const size_t lItemOffset = lOwnItem ? static_cast<size_t>(lItem - lOldData) : 0;
  if (static_cast<int64_t>(mCount) >= static_cast<int64_t>(mBlockCount) * mItemPerBlock) {
    if (mBlockCount == INT_MAX || !Reallocate(mBlockCount + 1)) return -1;
  }
  char* lData = static_cast<char*>(mData);
  if (pIndex < mCount) {
    std::memmove(lData + ByteOffset(pIndex + 1), lData + ByteOffset(pIndex),
                 ByteOffset(mCount - pIndex));
  }
  // Example with 8-byte items: inserting a copy of item 2 of three at index 1 records offset 16;
  // the shift moves that item to offset 24, so the source pointer advances by one item.
  if (lOwnItem) {
    lItem = lData + lItemOffset;
    if (lItemOffset >= ByteOffset(pIndex)) lItem += mItemSize;
  }
  std::memmove(lData + ByteOffset(pIndex), lItem, static_cast<size_t>(mItemSize));
  ++mCount;
  return pIndex;
}

bool KItemArray::RemoveAt(int pIndex) {
  if (pIndex < 0 || pIndex >= mCount) return false;
  if (pIndex + 1 < mCount) {
    char* lData = static_cast<char*>(mData);
    std::memmove(lData + ByteOffset(pIndex), lData + ByteOffset(pIndex + 1),
                 ByteOffset(mCount - pIndex - 1));
  }
  // The vacated last slot keeps its old bytes, and the storage does not shrink.
  --mCount;
  return true;
}

void* KItemArray::RemoveLast() {
  if (mCount == 0) return nullptr;
  void* lValue = nullptr;
  // Items narrower than a pointer fill only part of lValue, whose remaining bytes stay zero from
  // the initialisation; wider items are cut to pointer size.
  size_t lSize = static_cast<size_t>(mItemSize) < sizeof(lValue) ? static_cast<size_t>(mItemSize)
                                                                  : sizeof(lValue);
  // Must run before the count drops, since GetItem returns null for an index at the count.
  std::memcpy(&lValue, GetItem(mCount - 1), lSize);
  --mCount;
  return lValue;
}

void KItemArray::Clear() {
  // Comes before the block count is reset, because an arena is told the byte size computed from
  // it.
  FreeStorage();
  mCount = 0;
  mBlockCount = 0;
}

void KItemArray::Empty() { mCount = 0; }

bool KItemArray::Resize(int pCount) {
  if (pCount < 0) return false;
  int lNeeded = BlocksFor(pCount, mItemPerBlock);
  // Any difference reallocates, so this can also shrink. With 16 items per block, going from 10 to
  // 20 items takes 2 blocks and clears slots 10 to 31; going from 20 to 5 returns to 1 block and
  // clears slots 5 to 15.
  if (lNeeded != mBlockCount) {
    int lOldBlocks = mBlockCount;
    if (!Reallocate(lNeeded)) return false;
    if (lNeeded > lOldBlocks) {
      ZeroFrom(mCount, lNeeded);
    } else if (pCount < mCount) {
      ZeroFrom(pCount, lNeeded);
    }
  } else if (pCount < mCount) {
    ZeroFrom(pCount, lNeeded);
  }
  mCount = pCount;
  return true;
}

bool KItemArray::Reserve(int pCount) {
  if (pCount < 0) return false;
  const int lNeeded = BlocksFor(pCount, mItemPerBlock);
  // Unlike Resize, a smaller need leaves the larger storage alone. New room is not cleared here;
  // AddMultiple does that when the slots are taken.
  if (lNeeded <= mBlockCount) return true;
  return Reallocate(lNeeded);
}

bool KItemArray::AddMultiple(int pCount) {
  if (pCount < 0) return false;
  if (pCount == 0) return true;
  int64_t lNewCount = static_cast<int64_t>(mCount) + pCount;
  if (lNewCount > INT_MAX) return false;
  int lNeeded = BlocksFor(lNewCount, mItemPerBlock);
  if (lNeeded > mBlockCount && !Reallocate(lNeeded)) return false;
  // Clearing is needed even without growth, since slots past the count may hold leftovers from
  // removed items. Adding 2 items to 3 with 16 per block clears slots 3 to 15.
  ZeroFrom(mCount, lNeeded);
  mCount = static_cast<int>(lNewCount);
  return true;
}

bool KItemArray::SetCount(int pCount) {
  if (pCount < 0) return false;
  if (pCount > mCount) return AddMultiple(pCount - mCount);
  // The cut items keep their bytes, but growing again through this method zero-fills them.
  mCount = pCount;
  return true;
}

bool KItemArray::GrowUncleared(int pCount) {
  if (pCount < mCount) return false;
  if (pCount == mCount) return true;
  // Unlike Resize and AddMultiple, nothing is zero-filled: the caller
  // overwrites the added items, and large reads would pay for a second pass.
  const int lNeeded = BlocksFor(pCount, mItemPerBlock);
  if (lNeeded > mBlockCount && !Reallocate(lNeeded)) return false;
  mCount = pCount;
  return true;
}

// Frees only the buffer; objects that pointer items refer to are not destroyed, so an owner
// handles them first.
void DestroyItemArray(KItemArray& pArray) { pArray.Clear(); }

bool DestroyObjectItem(IKObject* pItem) {
  // The pointer is passed by value, so the owner's slot still holds the old address afterwards.
  if (pItem) pItem->Destroy(0);
  return true;
}

}  // namespace zevude_2006_11_1
