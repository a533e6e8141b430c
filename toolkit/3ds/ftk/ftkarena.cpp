#include "3ds/ftk/ftkarena.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {

namespace {

constexpr size_t kAlignment = 16;

// In front of each block: its size as asked, and the room it has.
struct Header {
  size_t mSize;
  size_t mRoom;
};
static_assert(sizeof(Header) == kAlignment, "the header keeps blocks 16-byte aligned");

// Under the address sanitizer a poisoned gap follows each block, so that a
// write past its end is caught as it would be past a block of KMalloc's.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kRedZone = kAlignment;
#else
constexpr size_t kRedZone = 0;
#endif

// The largest block asked for that the sums below cannot overflow.
constexpr size_t kLargestBlock = SIZE_MAX / 4;

size_t RoundUp(size_t pSize) { return (pSize + kAlignment - 1) & ~(kAlignment - 1); }

Header* HeaderOf(void* pBlock) { return static_cast<Header*>(pBlock) - 1; }

thread_local FtkArena* tCurrentArena = nullptr;

}  // namespace

FtkArena::~FtkArena() { Reset(); }

char* FtkArena::AddPiece(size_t pNeed) {
  bool lOwn = pNeed > mNextPieceSize / 2;
  size_t lSize = lOwn ? pNeed : mNextPieceSize;
  size_t lAlign = 0;
  bool lShrunk = false;
  void* lBase = nullptr;
  for (;;) {
    lAlign = lSize >= kLargePieceFrom ? kLargePageSize : kAlignment;
    lBase = lAlign == kLargePageSize ? KAllocateLargePages(lSize) : KMalloc(lSize + lAlign);
    if (lBase || lOwn) break;
    // Short of memory: smaller pieces from now on, down to the first size,
    // then one of the block's own size.
    if (lSize / 2 >= kFirstPiece && lSize / 2 >= 2 * pNeed) {
      lSize /= 2;
      mNextPieceSize = lSize;
      lShrunk = true;
    } else {
      lOwn = true;
      lSize = pNeed;
    }
  }
  if (!lBase) return nullptr;
  // A large piece is a block of large pages of its own (KAllocateLargePages);
  // a smaller one starts at the first aligned byte of its allocation.
  const bool lLarge = lAlign == kLargePageSize;
  const uintptr_t lStart = (reinterpret_cast<uintptr_t>(lBase) + lAlign - 1) & ~uintptr_t{lAlign - 1};
  char* lBegin = reinterpret_cast<char*>(lStart);
  try {
    mPieces.push_back(Piece{lLarge ? nullptr : lBase, lBegin, lBegin + lSize});
  } catch (const std::bad_alloc&) {
    if (lLarge) {
      KFreeLargePages(lBase, lSize);
    } else {
      KFree(lBase);
    }
    return nullptr;
  }
  KPoisonMemory(lBegin, lSize);
  mPieceBytes += lSize + lAlign;
  if (!lOwn) {
    mNext = lBegin + pNeed;
    mLimit = lBegin + lSize;
    mLast = lBegin;
    if (!lShrunk && mNextPieceSize < kLargestPiece) mNextPieceSize *= 2;
  }
  return lBegin;
}

void* FtkArena::Allocate(size_t pSize) {
  if (pSize == 0) pSize = 1;
  if (pSize > kLargestBlock) return nullptr;
  const size_t lRoom = RoundUp(pSize);
  const size_t lNeed = sizeof(Header) + lRoom + kRedZone;
  char* lAt = mNext;
  if (mNext && lNeed <= static_cast<size_t>(mLimit - mNext)) {
    mNext += lNeed;
    mLast = lAt;
  } else {
    lAt = AddPiece(lNeed);
    if (!lAt) return nullptr;
  }
  KUnpoisonMemory(lAt, sizeof(Header) + pSize);
  Header* lHeader = reinterpret_cast<Header*>(lAt);
  lHeader->mSize = pSize;
  lHeader->mRoom = lRoom;
  ++mLiveBlocks;
  return lHeader + 1;
}

void* FtkArena::Resize(void* pBlock, size_t pSize) {
  if (pSize == 0) pSize = 1;
  if (pSize > kLargestBlock) return nullptr;
  Header* lHeader = HeaderOf(pBlock);
  char* lAt = reinterpret_cast<char*>(lHeader);
  const size_t lRoom = RoundUp(pSize);
  const bool lFits = pSize <= lHeader->mRoom;
  const bool lGrowsInPlace =
      !lFits && lAt == mLast && sizeof(Header) + lRoom + kRedZone <= static_cast<size_t>(mLimit - lAt);
  if (lFits || lGrowsInPlace) {
    KPoisonMemory(pBlock, lHeader->mRoom);
    if (lGrowsInPlace) {
      lHeader->mRoom = lRoom;
      mNext = lAt + sizeof(Header) + lRoom + kRedZone;
    }
    KUnpoisonMemory(pBlock, pSize);
    lHeader->mSize = pSize;
    return pBlock;
  }
  void* lMoved = Allocate(pSize);
  if (!lMoved) return nullptr;
  std::memcpy(lMoved, pBlock, lHeader->mSize < pSize ? lHeader->mSize : pSize);
  Free(pBlock);
  return lMoved;
}

void FtkArena::Free(void* pBlock) {
  Header* lHeader = HeaderOf(pBlock);
  char* lAt = reinterpret_cast<char*>(lHeader);
  assert(mLiveBlocks > 0);
  --mLiveBlocks;
  if (lAt == mLast) {
    // The last block cut: its room is the next block's.
    mNext = lAt;
    mLast = nullptr;
    KPoisonMemory(lAt, sizeof(Header) + lHeader->mRoom);
  } else {
    KPoisonMemory(pBlock, lHeader->mRoom);
  }
}

bool FtkArena::Owns(const void* pBlock) const {
  const char* lBlock = static_cast<const char*>(pBlock);
  for (size_t i = mPieces.size(); i-- > 0;) {
    if (lBlock >= mPieces[i].mBegin && lBlock < mPieces[i].mEnd) return true;
  }
  return false;
}

void FtkArena::Reset() {
  assert(mLiveBlocks == 0);
  for (const Piece& lPiece : mPieces) {
    const size_t lSize = static_cast<size_t>(lPiece.mEnd - lPiece.mBegin);
    KUnpoisonMemory(lPiece.mBegin, lSize);
    if (lPiece.mBase) {
      KFree(lPiece.mBase);
    } else {
      KFreeLargePages(lPiece.mBegin, lSize);
    }
  }
  mPieces.clear();
  mPieces.shrink_to_fit();
  mNext = nullptr;
  mLimit = nullptr;
  mLast = nullptr;
  mNextPieceSize = kFirstPiece;
  mLiveBlocks = 0;
  mPieceBytes = 0;
}

FtkArenaScope::FtkArenaScope(FtkArena& pArena) : mPrevious(tCurrentArena) { tCurrentArena = &pArena; }

FtkArenaScope::FtkArenaScope(std::nullptr_t) : mPrevious(tCurrentArena) { tCurrentArena = nullptr; }

FtkArenaScope::~FtkArenaScope() { tCurrentArena = mPrevious; }

FtkArena* FtkCurrentArena() { return tCurrentArena; }

}  // namespace zevude_2006_11_1
