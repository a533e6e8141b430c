#ifndef ZEVUDE_CORE_BASE_INTERNAL_KFREEBLOCKS_H
#define ZEVUDE_CORE_BASE_INTERNAL_KFREEBLOCKS_H

#include <cstddef>
#include <cstring>

#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {

// Free lists of the allocators that keep given-back blocks for the next
// request of their size (the object arena's classes, the memory pool's
// buckets): a free block holds the next block of its list in its first
// bytes, and under the address sanitizer the whole block, link included, is
// poisoned while it waits, so that a touch after it was given back is
// reported as one after KFree would be. Blocks must hold a pointer.

// The block after pBlock (a block of a free list) on its list.
inline void* KFreeBlockNext(void* pBlock) {
  void* lNext;
  KUnpoisonMemory(pBlock, sizeof lNext);
  std::memcpy(&lNext, pBlock, sizeof lNext);
  KPoisonMemory(pBlock, sizeof lNext);
  return lNext;
}

// Puts pBlock, of pSize bytes, at the head of the list pHead and poisons it.
inline void KPushFreeBlock(void*& pHead, void* pBlock, size_t pSize) {
  KUnpoisonMemory(pBlock, sizeof pHead);
  std::memcpy(pBlock, &pHead, sizeof pHead);
  KPoisonMemory(pBlock, pSize);
  pHead = pBlock;
}

// Takes the block at the head of the list pHead (which must not be empty)
// and makes its pSize bytes usable again.
inline void* KPopFreeBlock(void*& pHead, size_t pSize) {
  void* lBlock = pHead;
  pHead = KFreeBlockNext(lBlock);
  KUnpoisonMemory(lBlock, pSize);
  return lBlock;
}

}  // namespace zevude_2006_11_1

#endif
