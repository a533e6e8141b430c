#include "core/base/kobjectarena.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "core/base/internal/kfreeblocks.h"
#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {

namespace {

constexpr size_t kAlignment = 16;

// Size classes: every 16 bytes up to 256, then eight classes per doubling
// up to kLargestBlock, and on to kLargestBig for the big classes below (a
// block wastes at most an eighth of its size).
constexpr int kSmallClasses = 16;

constexpr int ClassOf(size_t pSize) {
  if (pSize <= 256) return pSize == 0 ? 0 : static_cast<int>((pSize + 15) / 16) - 1;
  // The power of two below the size: the largest lPower with 2^lPower < pSize
  // (8 or more, as pSize > 256).
  const int lPower = 63 - __builtin_clzll(static_cast<unsigned long long>(pSize - 1));
  const size_t lStep = size_t{1} << (lPower - 3);
  const int lIndex = static_cast<int>((pSize - 1 - (size_t{1} << lPower)) / lStep);
  return kSmallClasses + (lPower - 8) * 8 + lIndex;
}

// The big classes, above the 64 small ones, go on eight per doubling up to
// kLargestBig: a tagged table of a power of two bytes (a hash table's slots)
// takes its header's 16 bytes more, which a class of the next power of two
// would double.
constexpr int kFirstBigClass = 64;
constexpr size_t kLargestBig = 1024 * 1024;

constexpr size_t SizeOfClass(int pClass) {
  if (pClass < kSmallClasses) return static_cast<size_t>(pClass + 1) * 16;
  const int lPower = 8 + (pClass - kSmallClasses) / 8;
  const int lIndex = (pClass - kSmallClasses) % 8;
  return (size_t{1} << lPower) + static_cast<size_t>(lIndex + 1) * (size_t{1} << (lPower - 3));
}

// The header of a tagged block: its arena (null: the block came from
// KMalloc) and class.
struct Tag {
  KObjectArena* mArena;
  uint32_t mClass;
  uint32_t mUnused;
};
static_assert(sizeof(Tag) == kAlignment, "the tag keeps blocks 16-byte aligned");
constexpr uint32_t kMallocClass = 0xFFFFFFFFu;

thread_local KObjectArena* tCurrent = nullptr;

constexpr size_t kLargePage = kLargePageSize;

// The system's page, and the pieces PrepareThrough asks for pages in.
constexpr uintptr_t kSmallPage = 4096;
constexpr uintptr_t kPrepareStep = 32 * 1024;

}  // namespace

// A chunk: this header, then the blocks. mBase is what KMalloc gave; null
// for a large chunk, a block of KAllocateLargePages (on a large page
// boundary).
struct KObjectArena::Chunk {
  Chunk* mNext;
  void* mBase;
  size_t mSize;
  char mPadding[2 * kAlignment - 2 * sizeof(void*) - sizeof(size_t)];
  char* Begin() { return reinterpret_cast<char*>(this + 1); }
};

static_assert(sizeof(void*) <= 16, "a free block keeps its link in its first bytes");

KObjectArena* KObjectArena::Create() {
  void* lMemory = KMalloc(sizeof(KObjectArena));
  return lMemory ? new (lMemory) KObjectArena() : nullptr;
}

void KObjectArena::Release(KObjectArena* pArena) {
  if (!pArena) return;
  pArena->mReleased = true;
  if (pArena->mBlocksInUse > 0) return;
  pArena->~KObjectArena();
  KFree(pArena);
}

KObjectArena::~KObjectArena() {
  for (Chunk* lChunk = mChunks; lChunk;) {
    Chunk* lNext = lChunk->mNext;
    void* lBase = lChunk->mBase;
    const size_t lSize = lChunk->mSize;
    KUnpoisonMemory(lChunk, lSize);
    if (lBase) {
      KFree(lBase);
    } else {
      KFreeLargePages(lChunk, lSize);
    }
    lChunk = lNext;
  }
}

size_t KObjectArena::GetBlockSize(size_t pSize) {
  return pSize > kLargestBlock ? pSize : SizeOfClass(ClassOf(pSize));
}

void KObjectArena::SetReadProgress(size_t pRead, size_t pTotal, size_t pExpected) {
  if (mReadTotal == 0) mBytesBeforeRead = mChunkBytes;
  mRead = pRead;
  mReadTotal = pTotal;
  mReadExpected = pExpected;
}

bool KObjectArena::ForeseesLargePage() const {
  static_assert(kLargePageRoom > kLargePage, "room for the page and the file mapped ahead");
  // Not before a sixteenth of the file is read: the scene's first objects
  // (its settings, its root) say little about the rest. The rest is
  // foreseen to draw what was drawn per byte read so far, which the file's
  // last sections (connections, takes) exceed, or what the reader expects
  // less what was drawn. The page is taken when either leaves room for it
  // and for the file's pages mapped ahead of the read (the read's peak
  // memory would grow by those were the page filled only at its end), and
  // the rate so far fills at least half of it.
  if (!mPrepareSmall || mReadTotal == 0 || mRead < mReadTotal / 16 || mRead >= mReadTotal)
    return false;
  const double lDrawn = static_cast<double>(mChunkBytes - mBytesBeforeRead);
  const double lForeseen =
      lDrawn * static_cast<double>(mReadTotal - mRead) / static_cast<double>(mRead);
  const double lExpected = static_cast<double>(mReadExpected) - lDrawn;
  const double lPage = static_cast<double>(kLargePage);
  const double lRoom = static_cast<double>(kLargePageRoom);
  return lForeseen >= lPage / 2 && (lForeseen >= lRoom || lExpected >= lRoom);
}

void KObjectArena::CutIntoFreeBlocks(char* pFrom, const char* pEnd, bool pSmall) {
  // Blocks of the largest classes the bytes hold (sizes are multiples of 16,
  // so nothing is lost), as far as their pages are in use: in a small chunk
  // a block starting on a page no block has reached yet is left out, since
  // its free list link alone would make the system back that page.
  const char* const lInUse =
      pSmall ? reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(pFrom) + kSmallPage - 1) &
                                       ~(kSmallPage - 1))
             : pEnd;
  while (pEnd - pFrom >= 16 && pFrom < lInUse) {
    const size_t lLeft = static_cast<size_t>(pEnd - pFrom);
    int lClass = lLeft > kLargestBlock ? kClassCount - 1 : ClassOf(lLeft);
    if (SizeOfClass(lClass) > lLeft) --lClass;
    PushFree(pFrom, lClass);
    pFrom += SizeOfClass(lClass);
  }
}

bool KObjectArena::NewChunk() {
  // Small chunks first; past kLargeChunksAfter or after a hint of a large
  // growth, chunks of half what the arena holds (whole large pages, at least
  // one, at most kLargeChunkSize), each a block of KAllocateLargePages. A
  // read that foresees a large page filled (ForeseesLargePage) takes one as
  // such a chunk.
  static_assert(sizeof(Chunk) % kAlignment == 0, "blocks stay 16-byte aligned");
  static_assert(kFirstBigClass == kClassCount && ClassOf(kLargestBig) == kClassCount + kBigClassCount - 1 &&
                    SizeOfClass(kClassCount + kBigClassCount - 1) == kLargestBig &&
                    kLargestBig + sizeof(Chunk) <= kLargePage,
                "the big classes follow the small ones and fit in a large chunk");
  size_t lSize = kChunkSize;
  bool lLarge = false;
  if (mLargeChunks || mChunkBytes >= kLargeChunksAfter) {
    mLargeChunks = true;
    lSize = (mChunkBytes / 2) & ~(kLargePage - 1);
    if (lSize < kLargePage) lSize = kLargePage;
    if (lSize > kLargeChunkSize) lSize = kLargeChunkSize;
    lLarge = true;
  } else if (ForeseesLargePage()) {
    lSize = kLargePage;
    lLarge = true;
  }
  void* const lBase = lLarge ? KAllocateLargePages(lSize) : KMalloc(lSize);
  if (!lBase) return false;
  Chunk* lChunk = static_cast<Chunk*>(lBase);
  // What is left of a small chunk is kept aside (the spare), and the blocks
  // that follow are drawn from it first while they fit: the request that did
  // not fit is often a large one (an array of a few kilobytes), and the rest
  // cut into a block of its largest class would mostly wait unused on a list
  // few requests draw from. Of the spare and this rest, the larger is kept;
  // the other goes to the free lists, as does the rest of a large chunk.
  const bool lOldSmall = mChunks && mChunks->mSize <= kChunkSize;
  if (lOldSmall && mEnd - mNext > mSpareEnd - mSpareNext) {
    std::swap(mNext, mSpareNext);
    std::swap(mEnd, mSpareEnd);
  }
  CutIntoFreeBlocks(mNext, mEnd, lOldSmall);
  lChunk->mNext = mChunks;
  lChunk->mBase = lLarge ? nullptr : lBase;
  lChunk->mSize = lSize;
  mChunks = lChunk;
  ++mChunkCount;
  mChunkBytes += lSize;
  mNext = lChunk->Begin();
  mEnd = reinterpret_cast<char*>(lChunk) + lSize;
  // Large pages need no preparing; the pages of a small chunk of an arena
  // told of a growth are prepared as its blocks are drawn, from the page
  // after the header on.
  mPrepared = lLarge || !mPrepareSmall
                  ? mEnd
                  : reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mNext) + kSmallPage - 1) &
                                            ~(kSmallPage - 1));
  KPoisonMemory(mNext, static_cast<size_t>(mEnd - mNext));
  return true;
}

void KObjectArena::PrepareThrough(const char* pUsed) {
  // The pages from mPrepared through the kPrepareStep piece pUsed ends in
  // (not past the chunk's last whole page) are asked for in one call
  // (KPreparePages). Only the arena of a large read prepares (see
  // ExpectGrowth), so at most a piece less a byte is held ahead of its
  // blocks.
  const uintptr_t lLast = reinterpret_cast<uintptr_t>(mEnd) & ~(kSmallPage - 1);
  uintptr_t lTo = (reinterpret_cast<uintptr_t>(pUsed) + kPrepareStep - 1) & ~(kPrepareStep - 1);
  if (lTo > lLast) lTo = lLast;
  const uintptr_t lFrom = reinterpret_cast<uintptr_t>(mPrepared);
  if (lFrom < lTo) KPreparePages(reinterpret_cast<void*>(lFrom), lTo - lFrom);
  // At the last whole page nothing is left to prepare.
  mPrepared = lTo > lFrom && lTo < lLast ? reinterpret_cast<char*>(lTo) : mEnd;
}

void* KObjectArena::AllocateClass(int pClass) {
  const size_t lSize = SizeOfClass(pClass);
  void* lBlock;
  if (mFree[pClass]) {
    lBlock = KPopFreeBlock(mFree[pClass], lSize);
  } else {
    if (static_cast<size_t>(mSpareEnd - mSpareNext) >= lSize) {
      lBlock = mSpareNext;
      mSpareNext += lSize;
    } else {
      if (static_cast<size_t>(mEnd - mNext) < lSize && !NewChunk()) return nullptr;
      lBlock = mNext;
      mNext += lSize;
      if (mNext > mPrepared) PrepareThrough(mNext);
    }
    KUnpoisonMemory(lBlock, lSize);
  }
  ++mBlocksInUse;
  return lBlock;
}

void KObjectArena::PushFree(void* pBlock, int pClass) {
  KPushFreeBlock(mFree[pClass], pBlock, SizeOfClass(pClass));
}

void KObjectArena::FreeClass(void* pBlock, int pClass) {
  PushFree(pBlock, pClass);
  Returned();
}

void KObjectArena::Returned() {
  --mBlocksInUse;
  // The last block of an arena its owner let go of takes the arena along.
  if (mReleased && mBlocksInUse == 0) Release(this);
}

void* KObjectArena::Allocate(size_t pSize) {
  if (pSize > kLargestBlock) {
    void* lBlock = KMalloc(pSize);
    if (!lBlock) return nullptr;
    ++mBlocksInUse;
    KAdviseLargePages(lBlock, pSize);
    return lBlock;
  }
  return AllocateClass(ClassOf(pSize));
}

void KObjectArena::Free(void* pBlock, size_t pSize) {
  if (!pBlock) return;
  if (pSize > kLargestBlock) {
    KFree(pBlock);
    Returned();
    return;
  }
  FreeClass(pBlock, ClassOf(pSize));
}

void* KObjectArena::Resize(void* pBlock, size_t pOldSize, size_t pNewSize) {
  if (!pBlock) return Allocate(pNewSize);
  if (pOldSize > kLargestBlock && pNewSize > kLargestBlock) {
    // The system's own block: grown or cut where it is when it can be (a
    // large array growing a block at a time is not copied each time).
    void* lBlock = KRealloc(pBlock, pNewSize);
    if (lBlock) KAdviseLargePages(lBlock, pNewSize);
    return lBlock;
  }
  if (pOldSize <= kLargestBlock && pNewSize <= kLargestBlock &&
      GetBlockSize(pOldSize) == GetBlockSize(pNewSize))
    return pBlock;
  void* lBlock = Allocate(pNewSize);
  if (!lBlock) return nullptr;
  std::memcpy(lBlock, pBlock, pOldSize < pNewSize ? pOldSize : pNewSize);
  Free(pBlock, pOldSize);
  return lBlock;
}

void* KObjectArena::AllocateTagged(KObjectArena* pArena, size_t pSize) {
  if (pSize > static_cast<size_t>(-1) - sizeof(Tag)) return nullptr;
  const size_t lTotal = pSize + sizeof(Tag);
  Tag lTag{nullptr, kMallocClass, 0};
  void* lBlock;
  if (pArena && (lTotal <= kLargestBlock || (pArena->mLargeChunks && lTotal <= kLargestBig))) {
    lTag.mArena = pArena;
    lTag.mClass = static_cast<uint32_t>(ClassOf(lTotal));
    lBlock = pArena->AllocateClass(static_cast<int>(lTag.mClass));
  } else {
    lBlock = KMalloc(lTotal);
  }
  if (!lBlock) return nullptr;
  std::memcpy(lBlock, &lTag, sizeof lTag);
  return static_cast<char*>(lBlock) + sizeof(Tag);
}

void KObjectArena::FreeTagged(void* pBlock) {
  if (!pBlock) return;
  void* lStart = static_cast<char*>(pBlock) - sizeof(Tag);
  Tag lTag;
  std::memcpy(&lTag, lStart, sizeof lTag);
  if (!lTag.mArena || lTag.mClass == kMallocClass) {
    KFree(lStart);
    return;
  }
  lTag.mArena->FreeClass(lStart, static_cast<int>(lTag.mClass));
}

void* KObjectArena::NewObject(size_t pSize) {
  void* lBlock = AllocateTagged(tCurrent, pSize);
  if (!lBlock) throw std::bad_alloc();
  return lBlock;
}

void* KObjectArena::NewObjectNoThrow(size_t pSize) noexcept {
  return AllocateTagged(tCurrent, pSize);
}

KObjectArena* KObjectArena::GetCurrent() { return tCurrent; }

KObjectArena::Scope::Scope(KObjectArena* pArena) : mPrevious(tCurrent) { tCurrent = pArena; }

KObjectArena::Scope::~Scope() { tCurrent = mPrevious; }

}  // namespace zevude_2006_11_1
