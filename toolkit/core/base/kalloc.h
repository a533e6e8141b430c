#ifndef ZEVUDE_CORE_KALLOC_H
#define ZEVUDE_CORE_KALLOC_H

#include <cstddef>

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

}  // namespace zevude_2006_11_1

#endif
