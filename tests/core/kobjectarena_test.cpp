#include "core/base/kobjectarena.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "core/base/kalloc.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace {

// The toolkit's malloc hook, counting calls and failing while told to.
int gArenaMallocCalls = 0;
bool gArenaFailMalloc = false;
void* ArenaCountingMalloc(size_t pSize) {
  ++gArenaMallocCalls;
  return gArenaFailMalloc ? nullptr : std::malloc(pSize);
}

struct MallocSpy {
  MallocSpy() {
    gArenaMallocCalls = 0;
    gArenaFailMalloc = false;
    KSetAllocationHooks(&ArenaCountingMalloc, nullptr, nullptr, nullptr);
  }
  ~MallocSpy() {
    KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
    gArenaFailMalloc = false;
  }
};

bool Aligned(const void* pBlock) { return reinterpret_cast<uintptr_t>(pBlock) % 16 == 0; }

// A class drawn from the current arena.
struct Drawn {
  ZEVUDE_ARENA_ALLOCATED
  explicit Drawn(int pValue) : mValue(pValue) {}
  int mValue;
  char mPayload[200];
};

TEST(KObjectArena, SizeClassesWasteAtMostAnEighth) {
  struct Case {
    size_t mRequest;
    size_t mBlock;
  };
  const Case lCases[] = {{0, 16},      {1, 16},      {16, 16},     {17, 32},
                         {256, 256},   {257, 288},   {512, 512},   {513, 576},
                         {4192, 4608}, {16384, 16384}, {16385, 16385}};
  for (const Case& lCase : lCases) {
    EXPECT_EQ(KObjectArena::GetBlockSize(lCase.mRequest), lCase.mBlock) << lCase.mRequest;
  }
  for (size_t lSize = 1; lSize <= KObjectArena::kLargestBlock; lSize += 7) {
    const size_t lBlock = KObjectArena::GetBlockSize(lSize);
    ASSERT_GE(lBlock, lSize);
    ASSERT_EQ(lBlock % 16, 0u);
    ASSERT_LE(lBlock - lSize, lSize < 256 ? 15 : lSize / 8) << lSize;
  }
}

TEST(KObjectArena, FreedBlocksServeTheirClassAgainWithoutTheSystem) {
  MallocSpy lSpy;
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  EXPECT_EQ(lArena->GetChunkCount(), 0);  // nothing until the first block

  // Many blocks of several classes: aligned, apart, writable, from a few
  // chunks.
  std::vector<std::pair<char*, size_t>> lBlocks;
  std::set<char*> lSeen;
  for (int i = 0; i < 600; ++i) {
    const size_t lSize = 8 + static_cast<size_t>(i % 37) * 53;
    char* lBlock = static_cast<char*>(lArena->Allocate(lSize));
    ASSERT_NE(lBlock, nullptr);
    ASSERT_TRUE(Aligned(lBlock));
    ASSERT_TRUE(lSeen.insert(lBlock).second);
    std::memset(lBlock, i & 0xFF, lSize);
    lBlocks.emplace_back(lBlock, lSize);
  }
  for (size_t i = 0; i < lBlocks.size(); ++i) {
    for (size_t j = 0; j < lBlocks[i].second; ++j) {
      ASSERT_EQ(static_cast<unsigned char>(lBlocks[i].first[j]), i & 0xFF) << i;
    }
  }
  EXPECT_EQ(lArena->GetBlocksInUse(), 600);
  const int lChunks = lArena->GetChunkCount();
  EXPECT_EQ(gArenaMallocCalls, 1 + lChunks);  // the arena itself and its chunks
  EXPECT_LT(lChunks, 20);

  // Given back and asked for again: the same blocks, no new chunk.
  for (const auto& lBlock : lBlocks) lArena->Free(lBlock.first, lBlock.second);
  EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  std::set<char*> lAgain;
  for (const auto& lBlock : lBlocks) lAgain.insert(static_cast<char*>(lArena->Allocate(lBlock.second)));
  EXPECT_EQ(lAgain, lSeen);
  EXPECT_EQ(lArena->GetChunkCount(), lChunks);
  for (char* lBlock : lAgain) {
    // Freed with the size each address was first asked with.
    for (const auto& lFirst : lBlocks) {
      if (lFirst.first == lBlock) lArena->Free(lBlock, lFirst.second);
    }
  }

  // Past the largest class each block is the system's own.
  const int lBefore = gArenaMallocCalls;
  void* lLarge = lArena->Allocate(KObjectArena::kLargestBlock + 1);
  ASSERT_NE(lLarge, nullptr);
  EXPECT_EQ(gArenaMallocCalls, lBefore + 1);
  lArena->Free(lLarge, KObjectArena::kLargestBlock + 1);
  lArena->Free(nullptr, 10);  // ignored
  KObjectArena::Release(lArena);
}

// A freed block, the link to the next free block of its class included, is
// poisoned for the address sanitizer until its class serves it again, whole.
TEST(KObjectArena, FreedBlocksArePoisonedUntilServedAgain) {
#if defined(__SANITIZE_ADDRESS__)
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  for (const size_t lSize : {size_t{8}, size_t{48}, size_t{300}, KObjectArena::kLargestBlock}) {
    SCOPED_TRACE(lSize);
    char* lFirst = static_cast<char*>(lArena->Allocate(lSize));
    char* lSecond = static_cast<char*>(lArena->Allocate(lSize));
    ASSERT_NE(lFirst, nullptr);
    ASSERT_NE(lSecond, nullptr);
    lArena->Free(lFirst, lSize);
    lArena->Free(lSecond, lSize);
    EXPECT_NE(__asan_region_is_poisoned(lFirst, lSize), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(lSecond));
    EXPECT_TRUE(__asan_address_is_poisoned(lSecond + lSize - 1));
    // Last freed, first served; then the block its link named.
    char* lAgain = static_cast<char*>(lArena->Allocate(lSize));
    EXPECT_EQ(lAgain, lSecond);
    EXPECT_EQ(__asan_region_is_poisoned(lAgain, KObjectArena::GetBlockSize(lSize)), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(lFirst));
    char* lNext = static_cast<char*>(lArena->Allocate(lSize));
    EXPECT_EQ(lNext, lFirst);
    std::memset(lNext, 1, lSize);
    lArena->Free(lAgain, lSize);
    lArena->Free(lNext, lSize);
  }
  KObjectArena::Release(lArena);
#else
  GTEST_SKIP() << "only the address sanitizer tells a touched byte";
#endif
}

TEST(KObjectArena, AFailingAllocatorFailsOnlyTheRequestThatNeedsAChunk) {
  MallocSpy lSpy;
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  gArenaFailMalloc = true;
  EXPECT_EQ(lArena->Allocate(100), nullptr);
  EXPECT_EQ(KObjectArena::AllocateTagged(lArena, 100), nullptr);
  EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  gArenaFailMalloc = false;
  void* lFirst = lArena->Allocate(100);
  ASSERT_NE(lFirst, nullptr);
  // With room left in the chunk, a failing allocator is not asked.
  gArenaFailMalloc = true;
  void* lSecond = lArena->Allocate(100);
  EXPECT_NE(lSecond, nullptr);
  gArenaFailMalloc = false;
  lArena->Free(lFirst, 100);
  lArena->Free(lSecond, 100);
  KObjectArena::Release(lArena);
}

TEST(KObjectArena, TaggedBlocksGoBackToWhereTheyCameFrom) {
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  void* lFromArena = KObjectArena::AllocateTagged(lArena, 300);
  void* lFromSystem = KObjectArena::AllocateTagged(nullptr, 300);
  void* lLarge = KObjectArena::AllocateTagged(lArena, KObjectArena::kLargestBlock);
  ASSERT_NE(lFromArena, nullptr);
  ASSERT_NE(lFromSystem, nullptr);
  ASSERT_NE(lLarge, nullptr);
  EXPECT_TRUE(Aligned(lFromArena));
  EXPECT_TRUE(Aligned(lFromSystem));
  EXPECT_EQ(lArena->GetBlocksInUse(), 1);  // the large one (with its tag) is the system's
  KObjectArena::FreeTagged(lFromArena);
  KObjectArena::FreeTagged(lFromSystem);
  KObjectArena::FreeTagged(lLarge);
  KObjectArena::FreeTagged(nullptr);
  EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  KObjectArena::Release(lArena);
}

TEST(KObjectArena, ClassesDrawnFromTheCurrentArenaOutliveItsOwnerSafely) {
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  EXPECT_EQ(KObjectArena::GetCurrent(), nullptr);
  Drawn* lOutside = new Drawn(1);  // no current arena: the system's
  Drawn* lInside;
  Drawn* lNoThrow;
  {
    const KObjectArena::Scope lScope(lArena);
    EXPECT_EQ(KObjectArena::GetCurrent(), lArena);
    {
      const KObjectArena::Scope lNone(nullptr);
      EXPECT_EQ(KObjectArena::GetCurrent(), nullptr);
    }
    EXPECT_EQ(KObjectArena::GetCurrent(), lArena);
    lInside = new Drawn(2);
    lNoThrow = new (std::nothrow) Drawn(3);
  }
  EXPECT_EQ(KObjectArena::GetCurrent(), nullptr);
  ASSERT_NE(lNoThrow, nullptr);
  EXPECT_EQ(lArena->GetBlocksInUse(), 2);
  // The owner lets go while two blocks are in use: the arena stays until
  // they come back (the leak check at the end sees it go).
  KObjectArena::Release(lArena);
  EXPECT_EQ(lInside->mValue + lNoThrow->mValue, 5);
  delete lInside;
  delete lNoThrow;
  delete lOutside;
}

// A request too large for what is left of a small chunk takes a new chunk,
// and the rest of the old one serves the smaller blocks that follow before
// the new chunk does: cut into a block of its largest class, it would wait
// unused (arrays of a few kilobytes leave such rests chunk after chunk).
TEST(KObjectArena, TheRestOfAChunkServesTheSmallerBlocksThatFollow) {
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  constexpr size_t kPage = 4096;
  std::vector<std::pair<void*, size_t>> lBlocks;
  // Fourteen blocks of 4 KB leave about 8 KB of the first chunk.
  for (int i = 0; i < 14; ++i) lBlocks.emplace_back(lArena->Allocate(kPage), kPage);
  ASSERT_EQ(lArena->GetChunkCount(), 1);
  const char* const lRest = static_cast<char*>(lBlocks.back().first) + kPage;
  void* lLarge = lArena->Allocate(3 * kPage);
  lBlocks.emplace_back(lLarge, 3 * kPage);
  ASSERT_EQ(lArena->GetChunkCount(), 2);
  // 100 blocks of 64 bytes: all in the first chunk's rest, one after the
  // other; then the rest is used up and the new chunk goes on after the
  // large block.
  for (int i = 0; i < 100; ++i) {
    char* lSmall = static_cast<char*>(lArena->Allocate(64));
    ASSERT_NE(lSmall, nullptr);
    EXPECT_EQ(lSmall, lRest + 64 * i) << i;
    std::memset(lSmall, i, 64);
    lBlocks.emplace_back(lSmall, 64);
  }
  char* lAfter = static_cast<char*>(lArena->Allocate(2 * kPage));
  EXPECT_EQ(lAfter, static_cast<char*>(lLarge) + 3 * kPage);
  lBlocks.emplace_back(lAfter, 2 * kPage);
  EXPECT_EQ(lArena->GetChunkCount(), 2);
  for (const auto& lBlock : lBlocks) lArena->Free(lBlock.first, lBlock.second);
  EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  KObjectArena::Release(lArena);
}

// Told of a big growth, the arena takes large chunks at once, each one call
// to the allocator hook, starting on a 2 MB boundary; tagged blocks up to
// 1 MB then come from them and are used again. Without the hint it stays
// with small chunks and big tagged blocks stay the system's.
TEST(KObjectArena, ABigGrowthTakesLargeChunksOnLargePageBoundaries) {
  MallocSpy lSpy;
  constexpr uintptr_t kLargePage = 2 * 1024 * 1024;
  KObjectArena* lSmall = KObjectArena::Create();
  ASSERT_NE(lSmall, nullptr);
  lSmall->ExpectGrowth(KObjectArena::kLargeGrowth - 1);
  void* lFirst = lSmall->Allocate(100);
  ASSERT_NE(lFirst, nullptr);
  EXPECT_EQ(lSmall->GetChunkBytes(), KObjectArena::kChunkSize);
  int lCalls = gArenaMallocCalls;
  void* lBigTagged = KObjectArena::AllocateTagged(lSmall, 64 * 1024);
  ASSERT_NE(lBigTagged, nullptr);
  EXPECT_EQ(gArenaMallocCalls, lCalls + 1);
  EXPECT_EQ(lSmall->GetBlocksInUse(), 1);
  KObjectArena::FreeTagged(lBigTagged);
  lSmall->Free(lFirst, 100);
  KObjectArena::Release(lSmall);

  KObjectArena* lLarge = KObjectArena::Create();
  ASSERT_NE(lLarge, nullptr);
  lLarge->ExpectGrowth(KObjectArena::kLargeGrowth);
  lCalls = gArenaMallocCalls;
  char* lBlock = static_cast<char*>(lLarge->Allocate(100));
  ASSERT_NE(lBlock, nullptr);
  EXPECT_EQ(gArenaMallocCalls, lCalls + 1);
  EXPECT_GE(lLarge->GetChunkBytes(), kLargePage);
  EXPECT_EQ(lLarge->GetChunkBytes() % kLargePage, 0u);
  // The chunk header, then the first block, from the boundary on.
  EXPECT_LT(reinterpret_cast<uintptr_t>(lBlock) % kLargePage, 64u);
  std::memset(lBlock, 1, 100);
  std::vector<void*> lTables;
  for (size_t lSize : {size_t{40000}, size_t{300000}, size_t{1000000}, size_t{40000}}) {
    void* lTable = KObjectArena::AllocateTagged(lLarge, lSize);
    ASSERT_NE(lTable, nullptr);
    ASSERT_TRUE(Aligned(lTable));
    std::memset(lTable, 2, lSize);
    lTables.push_back(lTable);
  }
  EXPECT_EQ(lLarge->GetBlocksInUse(), 5);
  // A freed table serves the next request of its class.
  KObjectArena::FreeTagged(lTables[1]);
  lCalls = gArenaMallocCalls;
  EXPECT_EQ(KObjectArena::AllocateTagged(lLarge, 295000), lTables[1]);
  EXPECT_EQ(gArenaMallocCalls, lCalls);
  for (void* lTable : lTables) KObjectArena::FreeTagged(lTable);
  lLarge->Free(lBlock, 100);
  EXPECT_EQ(lLarge->GetBlocksInUse(), 0);
  KObjectArena::Release(lLarge);
}

// Told of a read's progress, the arena takes its next chunk as one large
// page, on a 2 MB boundary, when the rest of the read will fill it and the
// file mapped ahead of the read besides: foreseen from what was drawn per
// byte read, or from what the reader expects in all; never before a
// sixteenth of the file is read, nor when the rate so far fills less than
// half a page, nor once the read is over or a new growth is hinted.
TEST(KObjectArena, AReadThatWillFillALargePageTakesOne) {
  constexpr size_t kMB = 1024 * 1024;
  constexpr uintptr_t kLargePage = 2 * kMB;
  struct Case {
    const char* mName;
    size_t mRead;      // bytes of the file read when the chunk is needed
    size_t mExpected;  // what the reader expects the read to draw in all
    int mEnd;          // 0: still reading, 1: the read ended, 2: a new growth hinted
    bool mLarge;
  };
  // A file of 4 MB, 512 KB drawn when the next chunk is needed.
  const size_t lTotal = 4 * kMB;
  const Case lCases[] = {
      {"the rate so far fills the page and more", kMB / 2, 4 * kMB, 0, true},
      {"the rate fills half, the expectation the rest", kMB, 4 * kMB, 0, true},
      {"the rate fills half, nothing more expected", kMB, kMB, 0, false},
      {"the rate fills less than half", 3 * kMB + kMB / 2, 6 * kMB, 0, false},
      {"before a sixteenth of the file", lTotal / 16 - 1, 8 * kMB, 0, false},
      {"the read is over", kMB / 2, 4 * kMB, 1, false},
      {"a new growth is hinted", kMB / 2, 4 * kMB, 2, false},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    KObjectArena* lArena = KObjectArena::Create();
    ASSERT_NE(lArena, nullptr);
    lArena->ExpectGrowth(lTotal);
    lArena->SetReadProgress(1, lTotal, lCase.mExpected);
    // Eight small chunks filled: 63 blocks of 1 KB each after its header.
    std::vector<void*> lBlocks;
    for (int i = 0; i < 8 * 63; ++i) lBlocks.push_back(lArena->Allocate(1024));
    ASSERT_EQ(lArena->GetChunkBytes(), 8 * KObjectArena::kChunkSize);
    lArena->SetReadProgress(lCase.mRead, lTotal, lCase.mExpected);
    if (lCase.mEnd == 1) lArena->SetReadProgress(0, 0, 0);
    if (lCase.mEnd == 2) lArena->ExpectGrowth(lTotal);
    char* lNext = static_cast<char*>(lArena->Allocate(1024));
    ASSERT_NE(lNext, nullptr);
    lBlocks.push_back(lNext);
    if (lCase.mLarge) {
      EXPECT_EQ(lArena->GetChunkBytes(), 8 * KObjectArena::kChunkSize + kLargePage);
      EXPECT_LT(reinterpret_cast<uintptr_t>(lNext) % kLargePage, 64u);
      // The page is used to its end before the next chunk.
      for (size_t lDrawn = 1024; lDrawn + 1024 + 64 <= kLargePage; lDrawn += 1024)
        lBlocks.push_back(lArena->Allocate(1024));
      EXPECT_EQ(lArena->GetChunkCount(), 9);
    } else {
      EXPECT_EQ(lArena->GetChunkBytes(), 9 * KObjectArena::kChunkSize);
    }
    for (void* lBlock : lBlocks) lArena->Free(lBlock, 1024);
    KObjectArena::Release(lArena);
  }
}

// A tagged table of a power of two bytes (a hash table's slots) takes its
// header's 16 bytes more and at most an eighth more room than that, not the
// next power of two: two made one after the other in a fresh large chunk lie
// that close.
TEST(KObjectArena, BigTaggedTablesWasteAtMostAnEighth) {
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  lArena->ExpectGrowth(KObjectArena::kLargeGrowth);
  std::vector<void*> lTables;
  for (size_t lSize : {size_t{16384}, size_t{65536}, size_t{262144}, size_t{300000}}) {
    char* lOne = static_cast<char*>(KObjectArena::AllocateTagged(lArena, lSize));
    char* lTwo = static_cast<char*>(KObjectArena::AllocateTagged(lArena, lSize));
    ASSERT_NE(lOne, nullptr);
    ASSERT_NE(lTwo, nullptr);
    EXPECT_GE(lTwo - lOne, static_cast<ptrdiff_t>(lSize + 16)) << lSize;
    EXPECT_LE(lTwo - lOne, static_cast<ptrdiff_t>(lSize + lSize / 8 + 16)) << lSize;
    std::memset(lOne, 1, lSize);
    std::memset(lTwo, 2, lSize);
    lTables.push_back(lOne);
    lTables.push_back(lTwo);
  }
  EXPECT_EQ(lArena->GetChunkCount(), 1);
  for (void* lTable : lTables) KObjectArena::FreeTagged(lTable);
  EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  KObjectArena::Release(lArena);
}

#if defined(__linux__)
// Memory straight from the system, never touched before: a page in front
// holds the mapping's size.
void* FreshMalloc(size_t pSize) {
  const size_t lPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t lTotal = lPage + pSize;
  void* lMemory = mmap(nullptr, lTotal, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (lMemory == MAP_FAILED) return nullptr;
  std::memcpy(lMemory, &lTotal, sizeof lTotal);
  return static_cast<char*>(lMemory) + lPage;
}
void FreshFree(void* pBlock) {
  if (!pBlock) return;
  const size_t lPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* lMemory = static_cast<char*>(pBlock) - lPage;
  size_t lTotal = 0;
  std::memcpy(&lTotal, lMemory, sizeof lTotal);
  munmap(lMemory, lTotal);
}

// Whether the page holding pAddress is resident.
bool Resident(const void* pAddress) {
  const uintptr_t lPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  unsigned char lState = 0;
  void* lStart = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pAddress) & ~(lPage - 1));
  return mincore(lStart, 1, &lState) == 0 && (lState & 1) != 0;
}

// Told of a growth, the arena has a small chunk's pages from the system as
// its blocks reach them, in pieces of 32 KB: never a piece ahead of them, so
// that a scene holds little it does not use.
TEST(KObjectArena, SmallChunkPagesComeAsBlocksReachThem) {
  KSetAllocationHooks(&FreshMalloc, nullptr, nullptr, &FreshFree);
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  lArena->ExpectGrowth(KObjectArena::kPrepareGrowth);
  char* lFirst = static_cast<char*>(lArena->Allocate(64));
  ASSERT_NE(lFirst, nullptr);
  // The blocks of one class follow each other in the chunk.
  std::vector<char*> lBlocks;
  for (int i = 0; i < 40; ++i) lBlocks.push_back(static_cast<char*>(lArena->Allocate(512)));
  ASSERT_EQ(lArena->GetChunkCount(), 1);
  char* lEnd = lBlocks.back() + 512;
  EXPECT_TRUE(Resident(lFirst));
  EXPECT_TRUE(Resident(lEnd - 1));
  for (char* lPage = lFirst; lPage < lEnd; lPage += 4096) EXPECT_TRUE(Resident(lPage));
  EXPECT_FALSE(Resident(lEnd + 32 * 1024));
  EXPECT_FALSE(Resident(lFirst + KObjectArena::kChunkSize - 64));
  // Blocks of 12 KB until one no longer fits: the old chunk's pages are
  // resident as far as its blocks reach.
  std::vector<char*> lLarge;
  while (lArena->GetChunkCount() == 1) lLarge.push_back(static_cast<char*>(lArena->Allocate(12 * 1024)));
  ASSERT_GE(lLarge.size(), 2u);
  const char* lOldEnd = lLarge[lLarge.size() - 2] + 12 * 1024;
  for (const char* lPage = lFirst; lPage < lOldEnd; lPage += 4096) EXPECT_TRUE(Resident(lPage));
  EXPECT_TRUE(Resident(lOldEnd - 1));
  for (size_t i = 0; i < lLarge.size(); ++i) lArena->Free(lLarge[i], 12 * 1024);
  for (char* lBlock : lBlocks) lArena->Free(lBlock, 512);
  lArena->Free(lFirst, 64);
  KObjectArena::Release(lArena);
  KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
}
#endif

// Resizing keeps the first bytes: in place within a size class, by the
// system's reallocation between blocks above the largest class, else through
// a new block; the count of blocks in use stays one.
TEST(KObjectArena, ResizeKeepsTheContentsAcrossEveryKindOfBlock) {
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  size_t lSize = 300;
  char* lBlock = static_cast<char*>(lArena->Resize(nullptr, 0, lSize));
  ASSERT_NE(lBlock, nullptr);
  for (size_t i = 0; i < lSize; ++i) lBlock[i] = static_cast<char>(i * 7);
  EXPECT_EQ(lArena->Resize(lBlock, lSize, 310), lBlock);  // the same class
  lSize = 310;
  for (size_t lNext : {size_t{5000}, size_t{100000}, size_t{400000}, size_t{20000}, size_t{64}}) {
    char* lResized = static_cast<char*>(lArena->Resize(lBlock, lSize, lNext));
    ASSERT_NE(lResized, nullptr);
    for (size_t i = 0; i < 64; ++i) ASSERT_EQ(lResized[i], static_cast<char>(i * 7)) << lNext;
    if (lNext > lSize) std::memset(lResized + lSize, 0, lNext - lSize);
    EXPECT_EQ(lArena->GetBlocksInUse(), 1);
    lBlock = lResized;
    lSize = lNext;
  }
  lArena->Free(lBlock, lSize);
  EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  KObjectArena::Release(lArena);
}

TEST(KObjectArena, TheManagerDrawsItsObjectsFromItsArena) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  KObjectArena* lArena = lManager->GetObjectArena();
  ASSERT_NE(lArena, nullptr);
  const int64_t lBefore = lArena->GetBlocksInUse();
  std::vector<KFbxObject*> lObjects;
  for (int i = 0; i < 10; ++i) lObjects.push_back(KFbxObject::Create(lManager, "drawn"));
  const int64_t lWithObjects = lArena->GetBlocksInUse();
  // Each object's shell and core body at least.
  EXPECT_GE(lWithObjects - lBefore, 20);
  for (KFbxObject* lObject : lObjects) lObject->Destroy();
  EXPECT_EQ(lArena->GetBlocksInUse(), lBefore);
  // Made again: from the blocks given back, no new chunk.
  const int lChunks = lArena->GetChunkCount();
  for (int i = 0; i < 10; ++i) ASSERT_NE(KFbxObject::Create(lManager, "again"), nullptr);
  EXPECT_EQ(lArena->GetChunkCount(), lChunks);
  lManager->Destroy();
}

}  // namespace
}  // namespace zevude_2006_11_1
