/*
 * Routes raw allocation through four replaceable hooks and builds large-page blocks on top of
 * them. KAllocateLargePages over-allocates with KMalloc, aligns the block inside and stores the
 * original pointer just before it; KFreeLargePages reads that pointer back, so both must be given
 * the same size. The page functions only pass advice to the system and ignore its answer.
 */
#include "core/base/kalloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace zevude_2006_11_1 {

namespace {
KMallocHook gMalloc = &std::malloc;
KCallocHook gCalloc = &std::calloc;
KReallocHook gRealloc = &std::realloc;
KFreeHook gFree = &std::free;
}  // namespace

void* KMalloc(size_t pSize) { return gMalloc(pSize); }

void* KCalloc(size_t pCount, size_t pSize) { return gCalloc(pCount, pSize); }

void* KRealloc(void* pPtr, size_t pSize) { return gRealloc(pPtr, pSize); }

void KFree(void* pPtr) {
  if (pPtr) gFree(pPtr);
}

void KSetAllocationHooks(KMallocHook pMalloc, KCallocHook pCalloc,
                         KReallocHook pRealloc, KFreeHook pFree) {
  gMalloc = pMalloc ? pMalloc : &std::malloc;
  gCalloc = pCalloc ? pCalloc : &std::calloc;
  gRealloc = pRealloc ? pRealloc : &std::realloc;
  gFree = pFree ? pFree : &std::free;
}

#if defined(__SANITIZE_ADDRESS__)
void KPoisonMemory(const volatile void* pStart, size_t pSize) { ASAN_POISON_MEMORY_REGION(pStart, pSize); }

void KUnpoisonMemory(const volatile void* pStart, size_t pSize) { ASAN_UNPOISON_MEMORY_REGION(pStart, pSize); }
#endif

void KAdviseLargePages(void* pStart, size_t pSize) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const uintptr_t lStart = reinterpret_cast<uintptr_t>(pStart);
  // The start is rounded up and the end down, so only large pages wholly inside the range are
  // advised. With 2 MB pages, 4 MB starting at 3 MB covers 3 to 7 MB, and only 4 to 6 MB is
  // advised. A range holding no whole page fails the test below, which also keeps the length from
  // wrapping.
  const uintptr_t lFirst = (lStart + kLargePageSize - 1) & ~uintptr_t{kLargePageSize - 1};
  const uintptr_t lEnd = (lStart + pSize) & ~uintptr_t{kLargePageSize - 1};
  if (lFirst < lEnd) madvise(reinterpret_cast<void*>(lFirst), lEnd - lFirst, MADV_HUGEPAGE);
#else
  (void)pStart;
  (void)pSize;
#endif
}

void KPreparePages(void* pStart, size_t pSize) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  madvise(pStart, pSize, MADV_POPULATE_WRITE);
#else
  (void)pStart;
  (void)pSize;
#endif
}

void KReturnPages(void* pStart, size_t pSize) {
#if defined(__linux__) && defined(MADV_DONTNEED)
  const uintptr_t lPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t lStart = reinterpret_cast<uintptr_t>(pStart);
  // Rounding inward matters more here than for advice on page size: MADV_DONTNEED discards
  // contents, so a partly covered page could lose a neighbouring block's bytes.
  const uintptr_t lFirst = (lStart + lPage - 1) & ~(lPage - 1);
  const uintptr_t lEnd = (lStart + pSize) & ~(lPage - 1);
  if (lFirst < lEnd) madvise(reinterpret_cast<void*>(lFirst), lEnd - lFirst, MADV_DONTNEED);
#else
  (void)pStart;
  (void)pSize;
#endif
}

namespace {
// Bytes before a large-page block that hold the start of its allocation.
constexpr size_t kLargeBlockRoom = sizeof(void*);

// Whole large pages for the block, one more for alignment and room for the saved pointer. A 3 MB
// request takes 4 MB + 2 MB + sizeof(void*). KFreeLargePages repeats this sum to find the extent
// to unpoison.
size_t LargeAllocationSize(size_t pSize) {
  const size_t lPages = (pSize + kLargePageSize - 1) & ~(kLargePageSize - 1);
  return lPages + kLargePageSize + kLargeBlockRoom;
}
}  // namespace

void* KAllocateLargePages(size_t pSize) {
  // A size of zero still asks for one byte, so a null result means failure even from an allocator
  // that returns null for empty requests.
  if (pSize < kLargePageSize / 2) return KMalloc(pSize > 0 ? pSize : 1);
  // Rounding up and the additions in LargeAllocationSize add less than three large pages, so sizes
  // passing this test can't wrap around.
  if (pSize > static_cast<size_t>(-1) - 3 * kLargePageSize) return nullptr;
  // Whole large pages, after room for the start of the allocation, which
  // KFreeLargePages reads back from just before the block.
  const size_t lTotal = LargeAllocationSize(pSize);
  char* const lBase = static_cast<char*>(KMalloc(lTotal));
  if (!lBase) return nullptr;
  // Adding the pointer's room before rounding up guarantees that it fits between lBase and the
  // block, even when lBase is itself aligned.
  const uintptr_t lStart = (reinterpret_cast<uintptr_t>(lBase) + kLargeBlockRoom + kLargePageSize - 1) &
                           ~uintptr_t{kLargePageSize - 1};
  char* const lBlock = reinterpret_cast<char*>(lStart);
  std::memcpy(lBlock - kLargeBlockRoom, &lBase, sizeof lBase);
  KAdviseLargePages(lBlock, lTotal - kLargePageSize - kLargeBlockRoom);
  // A touch outside the block, the room just before it included, is
  // reported as one past a KMalloc block is.
  KPoisonMemory(lBase, static_cast<size_t>(lBlock - lBase));
  // Poisoning starts at the requested size, not the rounded one, so overruns into the last page's
  // unused tail are caught too.
  KPoisonMemory(lBlock + pSize, static_cast<size_t>(lBase + lTotal - (lBlock + pSize)));
  return lBlock;
}

void KFreeLargePages(void* pBlock, size_t pSize) {
  if (!pBlock) return;
  // Must be the same threshold as in KAllocateLargePages: smaller blocks have no saved pointer
  // before them.
  if (pSize < kLargePageSize / 2) {
    KFree(pBlock);
    return;
  }
  char* const lRoom = static_cast<char*>(pBlock) - kLargeBlockRoom;
  KUnpoisonMemory(lRoom, kLargeBlockRoom);
  char* lBase = nullptr;
  std::memcpy(&lBase, lRoom, sizeof lBase);
  // The whole allocation is made usable again before it goes back to the allocator behind KFree,
  // which may write to it.
  KUnpoisonMemory(lBase, LargeAllocationSize(pSize));
  KFree(lBase);
}

}  // namespace zevude_2006_11_1
