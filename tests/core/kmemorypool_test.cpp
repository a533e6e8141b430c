#include "core/files/kmemorypool.h"

#include "core/base/kalloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace zevude_2006_11_1;

namespace {

// The standard allocator, counting its calls; it can be told to fail.
struct SpyAlloc : KMemoryReusePool::KXAllocStd {
  void* Allocate(size_t pSize) override {
    ++mAllocations;
    return mFail ? nullptr : KXAllocStd::Allocate(pSize);
  }
  void Free(void* pBlock) override {
    ++mFrees;
    KXAllocStd::Free(pBlock);
  }
  int mAllocations = 0;
  int mFrees = 0;
  bool mFail = false;
};

int32_t HeaderSize(const void* pBlock) {
  int32_t lSize;
  std::memcpy(&lSize, static_cast<const char*>(pBlock) - 8, sizeof lSize);
  return lSize;
}

// The shape the paged bit sets use for the global pool.
KMemoryReusePool MakeGlobalShape() { return KMemoryReusePool(0x20000, 2, 0, 0x200000); }

}  // namespace

TEST(KMemoryReusePool, BucketSizes) {
  KMemoryReusePool lPool(0x20000, 2, 0, 0x200000);
  struct Case {
    size_t mRequest;
    size_t mBlockSize;
    size_t mBucket;
  };
  const Case lCases[] = {
      {0, 8, 2},          {1, 12, 3},         {4, 12, 3},          {5, 16, 4},
      {8, 16, 4},         {9, 20, 5},         {0x1FFF4, 0x1FFFC, 0x7FFF},
      {0x1FFF8, 0x20000, 0x8000},
  };
  SpyAlloc lAlloc;
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mRequest);
    EXPECT_EQ(lPool.GetBlockSize(lCase.mRequest), lCase.mBlockSize);
    EXPECT_EQ(lPool.GetBucketIndex(lCase.mRequest), lCase.mBucket);
    void* lBlock = lPool.Allocate(lAlloc, lCase.mRequest);
    ASSERT_NE(lBlock, nullptr);
    EXPECT_EQ(static_cast<size_t>(HeaderSize(lBlock)), lCase.mBlockSize);
    std::memset(lBlock, 0xAB, lCase.mRequest);  // the whole request is usable
    lPool.Free(lAlloc, lBlock);
  }
  // Other granularities and alignments follow the same rule.
  EXPECT_EQ(KMemoryReusePool(0x1000, 4, 0, 0).GetBlockSize(1), 16u);
  EXPECT_EQ(KMemoryReusePool(0x1000, 4, 0, 0).GetBlockSize(8), 16u);
  EXPECT_EQ(KMemoryReusePool(0x1000, 4, 0, 0).GetBlockSize(9), 32u);
  EXPECT_EQ(KMemoryReusePool(0x1000, 2, 4, 0).GetBlockSize(1), 24u);
  // A size the header cannot record is refused.
  EXPECT_EQ(lPool.GetBlockSize(SIZE_MAX - 4), 0u);
  EXPECT_EQ(lPool.Allocate(lAlloc, SIZE_MAX - 4), nullptr);
  lPool.Clear();
}

TEST(KMemoryReusePool, FreedBlocksAreReusedWithoutTheSystem) {
  KMemoryReusePool lPool = MakeGlobalShape();
  SpyAlloc lAlloc;
  void* lFirst = lPool.Allocate(lAlloc, 5);
  EXPECT_EQ(lAlloc.mAllocations, 1);
  EXPECT_EQ(lPool.GetSystemBytes(), 16);
  EXPECT_EQ(lPool.GetSystemBlocks(), 1);
  lPool.Free(lAlloc, lFirst);
  EXPECT_EQ(lAlloc.mFrees, 0);
  EXPECT_EQ(lPool.GetSystemBytes(), 16);  // cached blocks still count
  // Any request of the same bucket takes the cached block.
  void* lSecond = lPool.Allocate(lAlloc, 8);
  EXPECT_EQ(lSecond, lFirst);
  EXPECT_EQ(lAlloc.mAllocations, 1);
  // Another bucket needs a new system block.
  void* lOther = lPool.Allocate(lAlloc, 1);
  EXPECT_NE(lOther, lFirst);
  EXPECT_EQ(lAlloc.mAllocations, 2);
  EXPECT_EQ(lPool.GetSystemBytes(), 28);
  lPool.Free(lAlloc, lSecond);
  lPool.Free(lAlloc, lOther);
  lPool.Free(lAlloc, nullptr);  // ignored
  lPool.Clear();
}

TEST(KMemoryReusePool, LargeBlocksBypassTheBuckets) {
  KMemoryReusePool lPool = MakeGlobalShape();
  SpyAlloc lAlloc;
  void* lLarge = lPool.Allocate(lAlloc, 0x1FFF8);
  ASSERT_NE(lLarge, nullptr);
  lPool.Free(lAlloc, lLarge);
  EXPECT_EQ(lAlloc.mFrees, 1);  // given back at once
  EXPECT_EQ(lPool.GetSystemBytes(), 0);
  EXPECT_EQ(lPool.GetSystemBlocks(), 0);
  // Just below the maximum it is cached.
  void* lBelow = lPool.Allocate(lAlloc, 0x1FFF4);
  lPool.Free(lAlloc, lBelow);
  EXPECT_EQ(lAlloc.mFrees, 1);
  EXPECT_EQ(lPool.Allocate(lAlloc, 0x1FFF4), lBelow);
  lPool.Free(lAlloc, lBelow);
  lPool.Clear();
}

TEST(KMemoryReusePool, CacheLimitStopsCaching) {
  // Caches while at most 32 bytes are held.
  KMemoryReusePool lPool(0x1000, 2, 0, 32);
  SpyAlloc lAlloc;
  void* lBlocks[3];
  for (void*& lBlock : lBlocks) lBlock = lPool.Allocate(lAlloc, 8);  // 16 bytes each
  EXPECT_EQ(lPool.GetSystemBytes(), 48);
  lPool.Free(lAlloc, lBlocks[0]);  // 48 held: over the limit, given back
  EXPECT_EQ(lAlloc.mFrees, 1);
  EXPECT_EQ(lPool.GetSystemBytes(), 32);
  lPool.Free(lAlloc, lBlocks[1]);  // 32 held: cached
  EXPECT_EQ(lAlloc.mFrees, 1);
  lPool.Free(lAlloc, lBlocks[2]);
  EXPECT_EQ(lAlloc.mFrees, 1);
  EXPECT_EQ(lPool.GetSystemBlocks(), 2);
  lPool.Clear();
}

TEST(KMemoryReusePool, ClearResetsCountersAndStillTakesBlocksInUse) {
  KMemoryReusePool lPool = MakeGlobalShape();
  SpyAlloc lAlloc;
  void* lInUse = lPool.Allocate(lAlloc, 20);
  void* lCached = lPool.Allocate(lAlloc, 20);
  lPool.Free(lAlloc, lCached);
  lPool.Clear();
  EXPECT_EQ(lPool.GetSystemBytes(), 0);
  EXPECT_EQ(lPool.GetSystemBlocks(), 0);
  // The block still in use is accepted back and reused.
  lPool.Free(lAlloc, lInUse);
  EXPECT_EQ(lPool.Allocate(lAlloc, 20), lInUse);
  lPool.Free(lAlloc, lInUse);
  lPool.Clear();
}

TEST(KMemoryReusePool, AlignedBlocks) {
  KMemoryReusePool lPool(0x1000, 2, 6, 0);  // 64-byte alignment
  SpyAlloc lAlloc;
  void* lBlocks[8];
  for (void*& lBlock : lBlocks) {
    lBlock = lPool.Allocate(lAlloc, 24);
    ASSERT_NE(lBlock, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % 64, 0u);
    std::memset(lBlock, 0x5A, 24);
  }
  for (void* lBlock : lBlocks) lPool.Free(lAlloc, lBlock);
  // A cached block comes back aligned too.
  void* lAgain = lPool.Allocate(lAlloc, 24);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lAgain) % 64, 0u);
  lPool.Free(lAlloc, lAgain);
  lPool.Clear();
  EXPECT_FALSE(KMemoryReusePool::IsValidShape(2, 8));
  EXPECT_FALSE(KMemoryReusePool::IsValidShape(-1, 0));
}

TEST(KMemoryReusePool, ReallocateCopiesAndKeepsTheOldBlockOnFailure) {
  KMemoryReusePool lPool = MakeGlobalShape();
  SpyAlloc lAlloc;
  // From nothing: a plain allocation.
  char* lBlock = static_cast<char*>(lPool.Reallocate(lAlloc, nullptr, 6));
  ASSERT_NE(lBlock, nullptr);
  std::memcpy(lBlock, "abcdef", 6);
  // Growing copies the old content.
  char* lGrown = static_cast<char*>(lPool.Reallocate(lAlloc, lBlock, 40));
  ASSERT_NE(lGrown, nullptr);
  EXPECT_EQ(std::memcmp(lGrown, "abcdef", 6), 0);
  // Shrinking copies what fits.
  char* lShrunk = static_cast<char*>(lPool.Reallocate(lAlloc, lGrown, 3));
  ASSERT_NE(lShrunk, nullptr);
  EXPECT_EQ(std::memcmp(lShrunk, "abc", 3), 0);
  // When no new block can be made, the old one stays valid and unchanged.
  lAlloc.mFail = true;
  EXPECT_EQ(lPool.Reallocate(lAlloc, lShrunk, 1000), nullptr);
  EXPECT_EQ(std::memcmp(lShrunk, "abc", 3), 0);
  EXPECT_EQ(HeaderSize(lShrunk), 12);
  lAlloc.mFail = false;
  lPool.Free(lAlloc, lShrunk);
  lPool.Clear();
}

namespace {
int gPoolHookCalls = 0;
void* PoolCountingMalloc(size_t pSize) {
  ++gPoolHookCalls;
  return std::malloc(pSize);
}
void* PoolCountingCalloc(size_t pCount, size_t pSize) {
  ++gPoolHookCalls;
  return std::calloc(pCount, pSize);
}
void* PoolCountingRealloc(void* pBlock, size_t pSize) {
  ++gPoolHookCalls;
  return std::realloc(pBlock, pSize);
}
}  // namespace

TEST(KMemoryReusePool, BucketHeadsFollowTheSizesCached) {
  // Making and clearing a pool that has cached nothing costs no allocation
  // (the toolkit makes two such pools at every start).
  gPoolHookCalls = 0;
  KSetAllocationHooks(&PoolCountingMalloc, &PoolCountingCalloc, &PoolCountingRealloc, nullptr);
  {
    KMemoryReusePool lIdle = MakeGlobalShape();
    lIdle.Clear();
  }
  KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(gPoolHookCalls, 0);

  // Small buckets first, then the highest one: every cached block comes back
  // from its own bucket, and Clear gives all of them back.
  KMemoryReusePool lPool = MakeGlobalShape();
  SpyAlloc lAlloc;
  const size_t lSizes[] = {5, 60, 300, 0x1FFF4, 1000};
  void* lBlocks[5];
  for (int i = 0; i < 5; ++i) lBlocks[i] = lPool.Allocate(lAlloc, lSizes[i]);
  for (void* lBlock : lBlocks) lPool.Free(lAlloc, lBlock);
  EXPECT_EQ(lAlloc.mFrees, 0);
  for (int i = 4; i >= 0; --i) EXPECT_EQ(lPool.Allocate(lAlloc, lSizes[i]), lBlocks[i]);
  EXPECT_EQ(lAlloc.mAllocations, 5);
  for (void* lBlock : lBlocks) lPool.Free(lAlloc, lBlock);
  EXPECT_EQ(lPool.GetSystemBlocks(), 5);
  lPool.Clear();
  EXPECT_EQ(lPool.GetSystemBlocks(), 0);
  // After Clear the buckets are empty: a request needs the system again.
  lPool.Free(lAlloc, lPool.Allocate(lAlloc, 60));
  EXPECT_EQ(lAlloc.mAllocations, 6);
  lPool.Clear();
}

TEST(KMemoryReusePool, PoolListAndGlobalPool) {
  EXPECT_EQ(CreateMemoryPool(0x20000, 2, 0, 0x200000), nullptr);  // no list yet
  CreateMemoryPoolList();
  KMemoryReusePool* lPool = CreateMemoryPool(0x20000, 2, 0, 0x200000);
  ASSERT_NE(lPool, nullptr);
  EXPECT_EQ(CreateMemoryPool(0x20000, 2, 9, 0), nullptr);  // alignment too large
  EXPECT_EQ(GetGlobalMemoryPool(), nullptr);
  SetGlobalMemoryPool(lPool);
  EXPECT_EQ(GetGlobalMemoryPool(), lPool);
  KMemoryReusePool::KXAllocStd lAlloc;
  void* lBlock = lPool->Allocate(lAlloc, 100);
  lPool->Free(lAlloc, lBlock);
  EXPECT_EQ(lPool->GetSystemBlocks(), 1);
  ClearAllMemoryPools();
  EXPECT_EQ(lPool->GetSystemBlocks(), 0);
  DestroyMemoryPools();
  EXPECT_EQ(GetGlobalMemoryPool(), nullptr);  // the global pool went with the list
  EXPECT_EQ(CreateMemoryPool(0x20000, 2, 0, 0), nullptr);
}

// A block waiting in a bucket is poisoned for the address sanitizer, so that
// a touch after Free is reported; taken again, the whole request is usable,
// and Clear gives the waiting blocks back.
TEST(KMemoryReusePool, CachedBlocksArePoisonedUntilTakenAgain) {
#if defined(__SANITIZE_ADDRESS__)
  KMemoryReusePool lPool(0x1000, 4, 4, 0);
  SpyAlloc lAlloc;
  for (const size_t lRequest : {size_t{0}, size_t{5}, size_t{100}, size_t{1000}}) {
    SCOPED_TRACE(lRequest);
    char* lBlock = static_cast<char*>(lPool.Allocate(lAlloc, lRequest));
    ASSERT_NE(lBlock, nullptr);
    lPool.Free(lAlloc, lBlock);
    EXPECT_TRUE(__asan_address_is_poisoned(lBlock));
    EXPECT_TRUE(__asan_address_is_poisoned(lBlock - 8));
    char* lAgain = static_cast<char*>(lPool.Allocate(lAlloc, lRequest));
    EXPECT_EQ(lAgain, lBlock);
    if (lRequest > 0) {
      EXPECT_EQ(__asan_region_is_poisoned(lAgain, lRequest), nullptr);
      std::memset(lAgain, 0x5A, lRequest);
    }
    lPool.Free(lAlloc, lAgain);
  }
  lPool.Clear();
  EXPECT_EQ(lAlloc.mFrees, 0);
  EXPECT_EQ(lPool.GetSystemBlocks(), 0);
#else
  GTEST_SKIP() << "only the address sanitizer tells a touched byte";
#endif
}
