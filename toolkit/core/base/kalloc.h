#ifndef ZEVUDE_CORE_KALLOC_H
#define ZEVUDE_CORE_KALLOC_H

#include <cstddef>
#include <new>

namespace zevude_2006_11_1 {

// The toolkit's raw allocation functions. Every toolkit allocation that is not a
// C++ object goes through these four, so that one allocator serves the whole
// toolkit (arrays, maps, property names, the zlib codec...). Each forwards
// through a process-wide hook that starts as the C run-time function of the same
// role; failures are whatever the hook reports (a null result).

// Allocates pSize bytes; null on failure.
void* KMalloc(size_t pSize);
// Allocates pCount * pSize zero-filled bytes; null on failure.
void* KCalloc(size_t pCount, size_t pSize);
// Resizes pPtr (null allowed: behaves as KMalloc) to pSize bytes; null on
// failure, in which case pPtr is still valid and owned by the caller.
void* KRealloc(void* pPtr, size_t pSize);
// Releases pPtr; null is ignored without calling the hook.
void KFree(void* pPtr);

// The four hooks, with the C run-time signatures.
using KMallocHook = void* (*)(size_t);
using KCallocHook = void* (*)(size_t, size_t);
using KReallocHook = void* (*)(void*, size_t);
using KFreeHook = void (*)(void*);

// Replaces the hooks. A null argument restores the C run-time function for
// that role. Only to be called while no toolkit block is live, since blocks
// must be freed by the allocator that made them.
void KSetAllocationHooks(KMallocHook pMalloc, KCallocHook pCalloc,
                         KReallocHook pRealloc, KFreeHook pFree);

// Marks pSize bytes at pStart as not to be touched (KPoisonMemory) or as
// usable again (KUnpoisonMemory), for allocators that cut blocks from larger
// ones: under the address sanitizer a touch of a poisoned byte is reported as
// one past a block of KMalloc's would be; elsewhere both do nothing.
#if defined(__SANITIZE_ADDRESS__)
void KPoisonMemory(const volatile void* pStart, size_t pSize);
void KUnpoisonMemory(const volatile void* pStart, size_t pSize);
#else
inline void KPoisonMemory(const volatile void*, size_t) {}
inline void KUnpoisonMemory(const volatile void*, size_t) {}
#endif

// The size of a large page, the unit of KAdviseLargePages.
constexpr size_t kLargePageSize = 2 * 1024 * 1024;

// Asks the system to back the whole large pages inside pSize bytes at pStart
// (memory the caller owns) with large pages when they are first touched: a
// big block then costs one page fault per 2 MB instead of one per 4 KB, which
// on virtual machines is much of the time of filling it. Only advice: where
// the system has no such pages, or refuses, nothing changes.
void KAdviseLargePages(void* pStart, size_t pSize);

// Asks the system to back the pages of pSize bytes at pStart (whole pages of
// memory the caller owns) now, in one call, instead of at the first touch of
// each: on virtual machines one call for a few pages costs much less than a
// fault per page. Only advice: where the system has no such call, the pages
// come with their first touch.
void KPreparePages(void* pStart, size_t pSize);

// Hands the memory of the whole pages inside pSize bytes at pStart (a block
// the caller owns and is about to free) back to the system at once, their
// bytes reading as zeros if touched again: an allocator that keeps a freed
// block for later requests (as C run-times do once they have seen large
// blocks freed) keeps it without holding its memory. Only advice: where the
// system has no such call, nothing changes.
void KReturnPages(void* pStart, size_t pSize);

// A block of pSize bytes for a big buffer: from half a large page on, it
// starts on a large page and the large pages it spans (pSize rounded up to
// whole ones) are advised as KAdviseLargePages does, so that filling it
// costs a page fault per 2 MB; smaller blocks are KMalloc's. Null on
// failure. Freed with KFreeLargePages and the same pSize.
void* KAllocateLargePages(size_t pSize);
// Frees pBlock (null is ignored), made by KAllocateLargePages(pSize).
void KFreeLargePages(void* pBlock, size_t pSize);

// The standard allocator interface over KAllocateLargePages, for the
// containers that hold big buffers (std::vector<char, KLargePageAllocator<char>>).
// Throws std::bad_alloc when memory runs out.
template <typename T>
class KLargePageAllocator {
 public:
  using value_type = T;
  KLargePageAllocator() noexcept = default;
  template <typename U>
  KLargePageAllocator(const KLargePageAllocator<U>&) noexcept {}
  T* allocate(size_t pCount) {
    if (pCount > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* lBlock = KAllocateLargePages(pCount * sizeof(T));
    if (!lBlock) throw std::bad_alloc();
    return static_cast<T*>(lBlock);
  }
  void deallocate(T* pBlock, size_t pCount) noexcept { KFreeLargePages(pBlock, pCount * sizeof(T)); }
  template <typename U>
  bool operator==(const KLargePageAllocator<U>&) const noexcept { return true; }
  template <typename U>
  bool operator!=(const KLargePageAllocator<U>&) const noexcept { return false; }
};

}  // namespace zevude_2006_11_1

#endif
