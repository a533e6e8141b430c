#include "core/files/kmemorypool.h"

#include "core/base/internal/kfreeblocks.h"
#include "core/base/kalloc.h"
#include "core/base/kitemarray.h"
#include "os/critsec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace zevude_2006_11_1 {

namespace {

constexpr size_t kHeaderSize = 8;

// The header in front of every block handed out.
struct BlockHeader {
  int32_t mSize;     // the block size, header and alignment padding included
  uint8_t mOffset;   // distance from the system block's start to the header
  uint8_t mUnused[3];
};
static_assert(sizeof(BlockHeader) == kHeaderSize, "the block header takes 8 bytes");

BlockHeader ReadHeader(const void* pBlock) {
  BlockHeader lHeader;
  std::memcpy(&lHeader, static_cast<const char*>(pBlock) - kHeaderSize, kHeaderSize);
  return lHeader;
}

// The pool list and the global pool, guarded by the pool-list lock.
KTypedArray<KMemoryReusePool*>* gPoolList = nullptr;
KMemoryReusePool* gGlobalPool = nullptr;

os::CRITICAL_SECTION* PoolListLock() {
  static os::StaticCriticalSection sLock;
  return sLock.Get();
}

// Holds a pool's lock, when it has one: a pool whose lock could not be made
// caches nothing and is never put in the list, so only its maker uses it.
class PoolGuard {
 public:
  explicit PoolGuard(os::CRITICAL_SECTION* pLock) : mLock(pLock) {
    if (mLock) os::EnterCriticalSection(mLock);
  }
  ~PoolGuard() {
    if (mLock) os::LeaveCriticalSection(mLock);
  }
  PoolGuard(const PoolGuard&) = delete;
  PoolGuard& operator=(const PoolGuard&) = delete;

 private:
  os::CRITICAL_SECTION* mLock;
};

}  // namespace

void* KMemoryReusePool::KXAllocStd::Allocate(size_t pSize) { return KMalloc(pSize); }

void* KMemoryReusePool::KXAllocStd::Reallocate(void* pBlock, size_t pSize) {
  return KRealloc(pBlock, pSize);
}

void KMemoryReusePool::KXAllocStd::Free(void* pBlock) { KFree(pBlock); }

bool KMemoryReusePool::IsValidShape(int pBucketShift, int pAlignmentShift) {
  // The alignment offset is kept in one byte, so alignments stop at 128.
  return pBucketShift >= 0 && pBucketShift <= 24 && pAlignmentShift >= 0 &&
         pAlignmentShift <= 7;
}

KMemoryReusePool::KMemoryReusePool(uint32_t pMaximumSize, int pBucketShift,
                                   int pAlignmentShift, int pCacheLimit)
    : mLock(new (std::nothrow) os::CRITICAL_SECTION),
      mBuckets(nullptr),
      mMaximumSize(pMaximumSize),
      mBucketCount(0),
      mBucketCapacity(0),
      mBucketShift(pBucketShift),
      mHighestBucket(-1),
      mCachedBlocks(0),
      mBucketMask(0),
      mAlignmentShift(pAlignmentShift),
      mCacheLimit(pCacheLimit),
      mSystemBytes(0),
      mSystemBlocks(0) {
  if (mLock) os::InitializeCriticalSection(mLock);
  if (!mLock || !IsValidShape(pBucketShift, pAlignmentShift)) {
    // Unusable shape: byte granularity, no alignment, nothing cached.
    mBucketShift = 0;
    mAlignmentShift = 0;
    mMaximumSize = 0;
    return;
  }
  mBucketMask = (1 << pBucketShift) - 1;
  // One bucket per size below the maximum (plus one when the maximum is not
  // a multiple of the granularity, so every cached size has its bucket).
  uint32_t lCount = (pMaximumSize >> pBucketShift) + ((pMaximumSize & mBucketMask) ? 1 : 0);
  if (lCount > static_cast<uint32_t>(INT_MAX)) lCount = INT_MAX;
  // The bucket heads are made as blocks are cached: a pool that never takes
  // a block back costs nothing to make and to clear.
  mBucketCount = static_cast<int>(lCount);
}

KMemoryReusePool::~KMemoryReusePool() {
  Clear();
  KFree(mBuckets);
  mBuckets = nullptr;
  if (mLock) os::DeleteCriticalSection(mLock);
  delete mLock;
  os::CriticalSectionGuard lListGuard(PoolListLock());
  if (gGlobalPool == this) gGlobalPool = nullptr;
}

size_t KMemoryReusePool::GetBlockSize(size_t pSize) const {
  const size_t lExtra = (size_t{1} << mAlignmentShift) + (kHeaderSize - 1);
  // Sizes must fit the header's int32 field.
  const size_t lLimit = static_cast<size_t>(INT32_MAX) - static_cast<size_t>(mBucketMask);
  if (pSize > lLimit - lExtra) return 0;
  size_t lSize = pSize + lExtra;
  lSize = (lSize + static_cast<size_t>(mBucketMask)) & ~static_cast<size_t>(mBucketMask);
  return lSize;
}

void* KMemoryReusePool::PlaceHeader(void* pSystemBlock, size_t pSize) const {
  const uintptr_t lAlignment = uintptr_t{1} << mAlignmentShift;
  const uintptr_t lAfterHeader = reinterpret_cast<uintptr_t>(pSystemBlock) + kHeaderSize;
  const uintptr_t lOffset = (lAlignment - (lAfterHeader & (lAlignment - 1))) & (lAlignment - 1);
  BlockHeader lHeader{};
  lHeader.mSize = static_cast<int32_t>(pSize);
  lHeader.mOffset = static_cast<uint8_t>(lOffset);
  char* lHeaderAddress = static_cast<char*>(pSystemBlock) + lOffset;
  std::memcpy(lHeaderAddress, &lHeader, kHeaderSize);
  return lHeaderAddress + kHeaderSize;
}

void* KMemoryReusePool::Allocate(IXAlloc& pAllocator, size_t pSize) {
  const size_t lSize = GetBlockSize(pSize);
  if (lSize == 0) return nullptr;
  const size_t lBucket = lSize >> mBucketShift;
  {
    PoolGuard lLock(mLock);
    if (mCachedBlocks > 0 && lSize < mMaximumSize &&
        lBucket <= static_cast<size_t>(mHighestBucket) && mBuckets[lBucket]) {
      void* lBlock = KPopFreeBlock(mBuckets[lBucket], lSize);
      --mCachedBlocks;
      return PlaceHeader(lBlock, lSize);
    }
  }
  void* lBlock = pAllocator.Allocate(lSize);
  if (!lBlock) return nullptr;
  {
    PoolGuard lLock(mLock);
    mSystemBytes += static_cast<int64_t>(lSize);
    ++mSystemBlocks;
  }
  return PlaceHeader(lBlock, lSize);
}

void KMemoryReusePool::Free(IXAlloc& pAllocator, void* pBlock) {
  if (!pBlock) return;
  const BlockHeader lHeader = ReadHeader(pBlock);
  void* lSystemBlock = static_cast<char*>(pBlock) - kHeaderSize - lHeader.mOffset;
  const int32_t lSize = lHeader.mSize;
  {
    PoolGuard lLock(mLock);
    const size_t lBucket = static_cast<size_t>(lSize > 0 ? lSize : 0) >> mBucketShift;
    if (lSize > 7 && static_cast<uint32_t>(lSize) < mMaximumSize &&
        lBucket < static_cast<size_t>(mBucketCount) &&
        (mCacheLimit == 0 || mCacheLimit >= mSystemBytes) && MakeBucket(lBucket)) {
      KPushFreeBlock(mBuckets[lBucket], lSystemBlock, static_cast<size_t>(lSize));
      ++mCachedBlocks;
      if (static_cast<int>(lBucket) > mHighestBucket) mHighestBucket = static_cast<int>(lBucket);
      return;
    }
    mSystemBytes -= lSize;
    --mSystemBlocks;
  }
  pAllocator.Free(lSystemBlock);
}

void* KMemoryReusePool::Reallocate(IXAlloc& pAllocator, void* pBlock, size_t pSize) {
  void* lNew = Allocate(pAllocator, pSize);
  if (!lNew) return nullptr;  // the old block stays as it was
  if (pBlock) {
    const BlockHeader lHeader = ReadHeader(pBlock);
    const size_t lUsable =
        static_cast<size_t>(lHeader.mSize) - kHeaderSize - static_cast<size_t>(lHeader.mOffset);
    std::memcpy(lNew, pBlock, std::min(pSize, lUsable));
    Free(pAllocator, pBlock);
  }
  return lNew;
}

bool KMemoryReusePool::MakeBucket(size_t pBucket) {
  if (pBucket < static_cast<size_t>(mBucketCapacity)) return true;
  if (pBucket >= static_cast<size_t>(mBucketCount)) return false;
  // Grown to twice the bucket asked for (at least 64 heads), never past the
  // bucket count: the heads follow the sizes the pool really caches.
  size_t lCapacity = std::max<size_t>(64, pBucket * 2 + 1);
  lCapacity = std::min(lCapacity, static_cast<size_t>(mBucketCount));
  void* lHeads = KRealloc(mBuckets, lCapacity * sizeof(void*));
  if (!lHeads) return false;
  mBuckets = static_cast<void**>(lHeads);
  std::memset(mBuckets + mBucketCapacity, 0,
              (lCapacity - static_cast<size_t>(mBucketCapacity)) * sizeof(void*));
  mBucketCapacity = static_cast<int>(lCapacity);
  return true;
}

void KMemoryReusePool::Clear() {
  PoolGuard lLock(mLock);
  // Only the buckets up to the highest one ever used can hold blocks.
  if (mCachedBlocks > 0) {
    for (int i = 0; i <= mHighestBucket; ++i) {
      void* lBlock = mBuckets[i];
      while (lBlock) {
        void* lNext = KFreeBlockNext(lBlock);
        KUnpoisonMemory(lBlock, static_cast<size_t>(i) << mBucketShift);
        KFree(lBlock);
        lBlock = lNext;
      }
      mBuckets[i] = nullptr;
    }
  }
  mCachedBlocks = 0;
  mHighestBucket = -1;
  mSystemBytes = 0;
  mSystemBlocks = 0;
}

void CreateMemoryPoolList() {
  os::CriticalSectionGuard lGuard(PoolListLock());
  if (gPoolList) return;
  gPoolList = new (std::nothrow) KTypedArray<KMemoryReusePool*>(16);
  if (gPoolList) CreateMemoryPool(0x20000, 2, 0, 0);
}

KMemoryReusePool* CreateMemoryPool(uint32_t pMaximumSize, int pBucketShift,
                                   int pAlignmentShift, int pCacheLimit) {
  os::CriticalSectionGuard lGuard(PoolListLock());
  if (!gPoolList || !KMemoryReusePool::IsValidShape(pBucketShift, pAlignmentShift)) {
    return nullptr;
  }
  KMemoryReusePool* lPool = new (std::nothrow)
      KMemoryReusePool(pMaximumSize, pBucketShift, pAlignmentShift, pCacheLimit);
  if (!lPool) return nullptr;
  if (!lPool->IsGuarded() || gPoolList->Add(lPool) < 0) {
    delete lPool;
    return nullptr;
  }
  return lPool;
}

void ClearAllMemoryPools() {
  os::CriticalSectionGuard lGuard(PoolListLock());
  if (!gPoolList) return;
  for (int i = 0; i < gPoolList->GetCount(); ++i) gPoolList->GetAt(i)->Clear();
}

void DestroyMemoryPools() {
  os::CriticalSectionGuard lGuard(PoolListLock());
  if (!gPoolList) return;
  ClearAllMemoryPools();
  for (int i = 0; i < gPoolList->GetCount(); ++i) delete gPoolList->GetAt(i);
  delete gPoolList;
  gPoolList = nullptr;
}

KMemoryReusePool* GetGlobalMemoryPool() {
  os::CriticalSectionGuard lGuard(PoolListLock());
  return gGlobalPool;
}

void SetGlobalMemoryPool(KMemoryReusePool* pPool) {
  os::CriticalSectionGuard lGuard(PoolListLock());
  gGlobalPool = pPool;
}

KMemoryReusePool* GetOrCreateGlobalMemoryPool(uint32_t pMaximumSize, int pBucketShift,
                                              int pAlignmentShift, int pCacheLimit) {
  os::CriticalSectionGuard lGuard(PoolListLock());
  if (!gGlobalPool) {
    gGlobalPool = CreateMemoryPool(pMaximumSize, pBucketShift, pAlignmentShift, pCacheLimit);
  }
  return gGlobalPool;
}

}  // namespace zevude_2006_11_1
