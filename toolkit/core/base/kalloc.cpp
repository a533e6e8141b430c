#include "core/base/kalloc.h"

#include <cstdlib>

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

}  // namespace zevude_2006_11_1
