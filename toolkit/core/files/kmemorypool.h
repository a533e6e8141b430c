#ifndef ZEVUDE_CORE_KMEMORYPOOL_H
#define ZEVUDE_CORE_KMEMORYPOOL_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

namespace os {
struct CRITICAL_SECTION;
}

// A pool that recycles freed blocks in exact-size buckets instead of giving
// them back to the system allocator.
//
// Every block handed out is preceded by an 8-byte header: the int32 block
// size (the request rounded up to the bucket granularity, header included)
// and one byte holding the distance from the start of the system block to the
// header (the alignment offset). Sizes are worked out as follows for a
// request of n bytes: a = n + (1 << alignment shift) + 7, rounded up to a
// multiple of 1 << bucket shift; the bucket is the rounded size >> bucket
// shift. Blocks of the maximum size or more are never cached. Under the
// address sanitizer a cached block is poisoned, so that a touch of a block
// after Free is reported.
//
// Each pool guards its buckets and counters with its own lock; the system
// allocator is called outside it.
class KMemoryReusePool {
 public:
  // The allocator a pool draws its system blocks from.
  class IXAlloc {
   public:
    virtual ~IXAlloc() = default;
    // A block of pSize bytes, or null.
    virtual void* Allocate(size_t pSize) = 0;
    // pBlock resized to pSize bytes, or null (pBlock then still valid).
    virtual void* Reallocate(void* pBlock, size_t pSize) = 0;
    // Gives pBlock back (null ignored).
    virtual void Free(void* pBlock) = 0;
  };

  // The standard allocator: KMalloc, KRealloc and KFree. Callers build one on
  // the stack and hand it to every pool call that may reach the system.
  class KXAllocStd : public IXAlloc {
   public:
    void* Allocate(size_t pSize) override;
    void* Reallocate(void* pBlock, size_t pSize) override;
    void Free(void* pBlock) override;
  };

  // A pool caching blocks below pMaximumSize bytes in buckets of
  // 1 << pBucketShift bytes granularity, returning addresses aligned to
  // 1 << pAlignmentShift, and caching freed blocks only while the system bytes
  // held do not exceed pCacheLimit (0: no limit). Shifts outside what
  // IsValidShape accepts make a pool that caches nothing (byte granularity,
  // no alignment); so does a lack of memory for the pool's lock, which
  // IsGuarded then reports.
  KMemoryReusePool(uint32_t pMaximumSize, int pBucketShift, int pAlignmentShift,
                   int pCacheLimit);
  // Clear, then releases the buckets and the lock; a global pool stops being
  // global.
  ~KMemoryReusePool();

  KMemoryReusePool(const KMemoryReusePool&) = delete;
  KMemoryReusePool& operator=(const KMemoryReusePool&) = delete;

  // True when the shifts make a usable pool: bucket shift 0 to 24, alignment
  // shift 0 to 7.
  static bool IsValidShape(int pBucketShift, int pAlignmentShift);
  // False when the lock could not be made: such a pool is for one thread.
  bool IsGuarded() const { return mLock != nullptr; }

  // A block of at least pSize usable bytes: a cached one of the same bucket
  // when there is one, else a new one from pAllocator. Null when the
  // allocator fails or the size cannot be represented.
  void* Allocate(IXAlloc& pAllocator, size_t pSize);
  // Takes back a block this pool handed out (null ignored): cached when its
  // size is above 7 and below the maximum and the cache limit allows,
  // otherwise given back to pAllocator.
  void Free(IXAlloc& pAllocator, void* pBlock);
  // A new block of pSize bytes holding the first bytes of pBlock (as many as
  // fit); pBlock (null allowed) is freed. When the new block cannot be made
  // the result is null and pBlock is left as it was, still owned by the
  // caller.
  void* Reallocate(IXAlloc& pAllocator, void* pBlock, size_t pSize);
  // Gives every cached block back with KFree and sets both counters to 0.
  // Blocks still in use stay valid and may be freed to the pool later.
  void Clear();

  // The size in bytes of the block a request of pSize bytes takes (header
  // included), or 0 when that size cannot be represented.
  size_t GetBlockSize(size_t pSize) const;
  // The bucket a request of pSize bytes draws from.
  size_t GetBucketIndex(size_t pSize) const { return GetBlockSize(pSize) >> mBucketShift; }
  // Total size and number of the blocks obtained from the system and not
  // given back (in use or cached), since construction or the last Clear.
  int64_t GetSystemBytes() const { return mSystemBytes; }
  int64_t GetSystemBlocks() const { return mSystemBlocks; }

 private:
  // Writes the header into the system block pSystemBlock of pSize bytes and
  // returns the address handed out.
  void* PlaceHeader(void* pSystemBlock, size_t pSize) const;
  // Makes sure the head of bucket pBucket exists (the heads grow as larger
  // blocks are cached); false when the bucket is past the pool's count or
  // memory runs out (the block is then given back).
  bool MakeBucket(size_t pBucket);

  os::CRITICAL_SECTION* mLock;
  void** mBuckets;  // free-list heads, mBucketCapacity of them; null until a block is cached
  uint32_t mMaximumSize;
  int mBucketCount;  // the buckets the shape allows; 0 when the pool caches nothing
  int mBucketCapacity;
  int mBucketShift;
  int mHighestBucket;     // the highest bucket that held a block since the last Clear; -1 none
  int64_t mCachedBlocks;  // blocks in the buckets
  int mBucketMask;
  int mAlignmentShift;
  int mCacheLimit;
  int64_t mSystemBytes;
  int64_t mSystemBlocks;
};

// Creates the process-wide list of pools and one pool (0x20000, 2, 0, 0) in
// it. Does nothing when the list exists already.
void CreateMemoryPoolList();
// A new pool with the given shape, appended to the pool list; null when the
// list does not exist, the shape is not valid or memory runs out.
KMemoryReusePool* CreateMemoryPool(uint32_t pMaximumSize, int pBucketShift,
                                   int pAlignmentShift, int pCacheLimit);
// KMemoryReusePool::Clear on every pool of the list.
void ClearAllMemoryPools();
// Clears and destroys every pool of the list, then the list itself.
void DestroyMemoryPools();
// The pool the paged bit sets draw from; null until set.
KMemoryReusePool* GetGlobalMemoryPool();
// Makes pPool (not owned; null allowed) the global pool.
void SetGlobalMemoryPool(KMemoryReusePool* pPool);
// The global pool; when none is set, a new pool of the given shape is created
// in the list and made the global pool, in one step (two threads never make
// two). Null when the list does not exist or memory runs out.
KMemoryReusePool* GetOrCreateGlobalMemoryPool(uint32_t pMaximumSize, int pBucketShift,
                                              int pAlignmentShift, int pCacheLimit);

}  // namespace zevude_2006_11_1

#endif
