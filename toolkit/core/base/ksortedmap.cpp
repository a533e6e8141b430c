/*
 * Two maps, one over numbers and one over text it owns, share a growable array of pairs that is
 * read by binary search. Pairs enter either at their sorted place or at the end; mAppendedFrom
 * marks where such an unplaced tail begins, and mUnsorted says that the whole array needs sorting.
 * Look-ups settle the order through Sort, while insertions and bulk removal place the tail first.
 * The base class moves pairs only, so the string map must free a key copy before its pair goes.
 */
#include "core/base/ksortedmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/base/kasciitext.h"
#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {

namespace {
const char* KeyText(uintptr_t pKey) { return reinterpret_cast<const char*>(pKey); }

// A copy of pKey (with its terminating zero) in the map's allocator, or
// null when the allocation fails.
char* CopyKey(const char* pKey) {
  const size_t lSize = std::strlen(pKey) + 1;
  char* lCopy = static_cast<char*>(KMalloc(lSize));
  if (lCopy) std::memcpy(lCopy, pKey, lSize);
  return lCopy;
}

// strcmp promises only the sign of its result, so this brings it to the -1, 0 or 1 that
// CompareKeys has to return.
int Sign(int pValue) { return pValue < 0 ? -1 : (pValue > 0 ? 1 : 0); }

// The binary search of KSortedMapBase::LowerBound over text keys, with the
// comparison pCompare inlined.
template <typename Compare>
int LowerBoundOfText(const KSortedMapBase::Pair* pPairs, int pCount, const char* pKey,
                     Compare pCompare) {
  // Keys below lLow are less than pKey and keys above lHigh are not, so a match does not stop the
  // search but sends it left. For the keys a, b, b, c and pKey b it probes index 1, then 0, and
  // returns 1. When every key is smaller the result is pCount.
  int lLow = 0;
  int lHigh = pCount - 1;
  while (lLow <= lHigh) {
    const int lMid = (lLow + lHigh) >> 1;
    if (pCompare(KeyText(pPairs[lMid].mKey), pKey) < 0) {
      lLow = lMid + 1;
    } else {
      lHigh = lMid - 1;
    }
  }
  return lLow;
}
}  // namespace

// --- shared storage -------------------------------------------------------------

KSortedMapBase::KSortedMapBase(int pStep)
    : mPairs(nullptr), mCount(0), mBlocks(0), mStep(pStep < 1 ? 1 : pStep), mUnsorted(false), mAppendedFrom(-1) {}

KSortedMapBase::~KSortedMapBase() { ReleasePairs(); }

bool KSortedMapBase::Sort() {
  if (mUnsorted) {
    if (mCount > 1) {
      // std::sort does not keep the order of equal keys, so duplicates may change places here,
      // unlike in PlaceAppended.
      std::sort(mPairs, mPairs + mCount, [this](const Pair& pLeft, const Pair& pRight) {
        return CompareKeys(pLeft.mKey, pRight.mKey) < 0;
      });
    }
    mUnsorted = false;
    // The full sort covered an appended tail as well, so nothing is left to place.
    mAppendedFrom = -1;
  } else {
    PlaceAppended();
  }
  return true;
}

void KSortedMapBase::PlaceAppended() {
  if (mAppendedFrom < 0) return;
  const int lFrom = mAppendedFrom;
  mAppendedFrom = -1;
  const int lAppended = mCount - lFrom;
  if (lAppended <= 0) return;
  Pair* lTail = static_cast<Pair*>(KMalloc(sizeof(Pair) * static_cast<size_t>(lAppended)));
  if (!lTail) {
    // One at a time, in place, as InsertPair would have.
    for (int i = lFrom; i < mCount; ++i) {
      const Pair lPair = mPairs[i];
      // Cutting the count to i confines LowerBound to the pairs already placed. The pair itself
      // was saved first because the move overwrites its slot, and the full count comes back after
      // each step since the loop condition reads it.
      mCount = i;
      const int lAt = i > 0 ? LowerBound(lPair.mKey) : 0;
      std::memmove(mPairs + lAt + 1, mPairs + lAt, static_cast<size_t>(i - lAt) * sizeof(Pair));
      mPairs[lAt] = lPair;
      mCount = lFrom + lAppended;
    }
    return;
  }
  // Each insertion goes in front of the equal keys before it: the later of
  // two equal appended keys comes first, and an appended key comes before
  // the equal keys already placed.
  std::reverse_copy(mPairs + lFrom, mPairs + mCount, lTail);
  std::stable_sort(lTail, lTail + lAppended, [this](const Pair& pLeft, const Pair& pRight) {
    return CompareKeys(pLeft.mKey, pRight.mKey) < 0;
  });
  int lPlaced = lFrom - 1;
  int lNext = lAppended - 1;
  // Merges from the back, so no extra room is needed: while tail pairs remain, lOut stays above
  // lPlaced and no unread pair is overwritten. Placed 10, 30 with appended 30, 20 fills the slots
  // from the right with the placed 30, the appended 30 and 20; the 10 already stands where it
  // belongs.
  for (int lOut = mCount - 1; lNext >= 0; --lOut) {
    if (lPlaced >= 0 && CompareKeys(mPairs[lPlaced].mKey, lTail[lNext].mKey) >= 0) {
      mPairs[lOut] = mPairs[lPlaced--];
    } else {
      mPairs[lOut] = lTail[lNext--];
    }
  }
  KFree(lTail);
}

int KSortedMapBase::LowerBound(uintptr_t pKey) const {
  int lLow = 0;
  int lHigh = mCount - 1;
  while (lLow <= lHigh) {
    int lMid = (lLow + lHigh) >> 1;
    if (CompareKeys(mPairs[lMid].mKey, pKey) < 0) {
      lLow = lMid + 1;
    } else {
      lHigh = lMid - 1;
    }
  }
  return lLow;
}

bool KSortedMapBase::InsertPair(uintptr_t pKey, uintptr_t pValue) {
  PlaceAppended();
  return InsertPairAt(mCount > 0 ? LowerBound(pKey) : 0, pKey, pValue);
}

bool KSortedMapBase::InsertPairAt(int pIndex, uintptr_t pKey, uintptr_t pValue) {
  // The capacity is computed in 64 bits because mBlocks * mStep could overflow an int. Starting
  // empty with a step of 10, the capacity goes 10, 20, 30, 40, 60, 90.
  if (static_cast<long long>(mCount) >= static_cast<long long>(mBlocks) * mStep) {
    // Half as many blocks again (one at least): a block at a time, a map of
    // n pairs would be copied n / step times while it fills.
    long long lBlocks = static_cast<long long>(mBlocks) + std::max(1, mBlocks / 2);
    // Near the int limit the larger growth is given up for a single block, and only if that is too
    // much as well does the insertion fail.
    if (lBlocks * mStep > INT_MAX) lBlocks = static_cast<long long>(mBlocks) + 1;
    const long long lPairs = lBlocks * mStep;
    if (lPairs > INT_MAX) return false;
    // The result goes into a local first, so a failed growth leaves mPairs and mBlocks describing
    // the old storage.
    void* lGrown = KRealloc(mPairs, static_cast<size_t>(lPairs) * sizeof(Pair));
    if (!lGrown) return false;
    mPairs = static_cast<Pair*>(lGrown);
    mBlocks = static_cast<int>(lBlocks);
  }
  if (pIndex < mCount) {
    std::memmove(mPairs + pIndex + 1, mPairs + pIndex,
                 static_cast<size_t>(mCount - pIndex) * sizeof(Pair));
  }
  mPairs[pIndex].mKey = pKey;
  mPairs[pIndex].mValue = pValue;
  ++mCount;
  return true;
}

bool KSortedMapBase::AppendPair(uintptr_t pKey, uintptr_t pValue) {
  const int lAt = mCount;
  if (!InsertPairAt(lAt, pKey, pValue)) return false;
  // Only the first pair of a run sets the mark; later ones lengthen the tail, which reaches to
  // mCount.
  if (mAppendedFrom < 0) mAppendedFrom = lAt;
  return true;
}

int KSortedMapBase::FindIndex(uintptr_t pKey) {
  if (mCount == 0) return -1;
  Sort();
  int lIndex = LowerBound(pKey);
  // LowerBound gives an insertion place, which may be mCount or hold a greater key, so equality is
  // checked separately.
  if (lIndex < mCount && CompareKeys(mPairs[lIndex].mKey, pKey) == 0) return lIndex;
  return -1;
}

KSortedMapBase::Pair* KSortedMapBase::PairAt(int pIndex) {
  if (pIndex < 0 || pIndex >= mCount) return nullptr;
  // pIndex counts in sorted order, so pending work is done before the address is taken. Sorting
  // leaves the count alone, which keeps the range check above valid.
  Sort();
  return mPairs + pIndex;
}

void KSortedMapBase::RemovePair(int pIndex) {
  if (pIndex + 1 < mCount) {
    std::memmove(mPairs + pIndex, mPairs + pIndex + 1,
                 static_cast<size_t>(mCount - pIndex - 1) * sizeof(Pair));
  }
  --mCount;
}

int KSortedMapBase::RemovePairsIf(const std::function<bool(const Pair&)>& pRemove) {
  // Closing gaps would shift the start of an appended tail away from mAppendedFrom, so the tail is
  // placed first.
  PlaceAppended();
  int lKept = 0;
  for (int i = 0; i < mCount; ++i) {
    if (pRemove(mPairs[i])) continue;
    // Kept pairs slide down over removed ones: if only pair 1 of 0 to 3 goes, pair 2 moves to slot
    // 1 and pair 3 to slot 2.
    if (lKept != i) mPairs[lKept] = mPairs[i];
    ++lKept;
  }
  const int lRemoved = mCount - lKept;
  mCount = lKept;
  return lRemoved;
}

void KSortedMapBase::ReleasePairs() {
  KFree(mPairs);
  mPairs = nullptr;
  mCount = 0;
  // With no blocks left, the next insertion allocates afresh, so the map can be filled again after
  // a release.
  mBlocks = 0;
  mUnsorted = false;
  mAppendedFrom = -1;
}

// --- pointer map ------------------------------------------------------------------

KSortedPointerMap::KSortedPointerMap(int pStep) : KSortedMapBase(pStep) {}

KSortedPointerMap::~KSortedPointerMap() = default;

int KSortedPointerMap::CompareKeys(uintptr_t pLeft, uintptr_t pRight) const {
  // Compared rather than subtracted, because the difference of two unsigned keys wraps and need
  // not fit an int.
  return pLeft < pRight ? -1 : (pLeft > pRight ? 1 : 0);
}

int KSortedPointerMap::Add(uintptr_t pKey, uintptr_t pValue) {
  return InsertPair(pKey, pValue) ? 1 : 0;
}

uintptr_t KSortedPointerMap::Find(uintptr_t pKey, int* pIndex) {
  int lIndex = FindIndex(pKey);
  if (pIndex) *pIndex = lIndex;
  // A stored 0 looks the same as a missing key here; only the index tells them apart.
  return lIndex >= 0 ? GetPairs()[lIndex].mValue : 0;
}

uintptr_t KSortedPointerMap::GetAt(int pIndex, uintptr_t* pKey) {
  Pair* lPair = PairAt(pIndex);
  if (!lPair) return 0;
  if (pKey) *pKey = lPair->mKey;
  return lPair->mValue;
}

void KSortedPointerMap::Clear() { ReleasePairs(); }

// --- string map -------------------------------------------------------------------

KSortedStringMap::KSortedStringMap(int pStep) : KSortedMapBase(pStep), mCaseSensitive(false) {}

KSortedStringMap::~KSortedStringMap() { Clear(); }

int KSortedStringMap::CompareKeys(uintptr_t pLeft, uintptr_t pRight) const {
  if (mCaseSensitive) return Sign(std::strcmp(KeyText(pLeft), KeyText(pRight)));
  return Sign(CompareNoCase(KeyText(pLeft), KeyText(pRight)));
}

int KSortedStringMap::LowerBoundText(const char* pKey) {
  if (mCaseSensitive) {
    return LowerBoundOfText(GetPairs(), GetCount(), pKey,
                            [](const char* pLeft, const char* pRight) {
                              return std::strcmp(pLeft, pRight);
                            });
  }
  return LowerBoundOfText(GetPairs(), GetCount(), pKey,
                          [](const char* pLeft, const char* pRight) {
                            return CompareNoCase(pLeft, pRight);
                          });
}

int KSortedStringMap::Add(const char* pKey, uintptr_t pValue) {
  if (!pKey) return 0;
  char* lCopy = CopyKey(pKey);
  if (!lCopy) return 0;
  // The place is found as InsertPair would find it (the pairs as they are,
  // not sorted first; appended ones placed).
  PlaceAppended();
  const int lAt = GetCount() > 0 ? LowerBoundText(lCopy) : 0;
  if (!InsertPairAt(lAt, reinterpret_cast<uintptr_t>(lCopy), pValue)) {
    // The map takes over the copy only when the insertion succeeds, so a failed one has to free it
    // here.
    KFree(lCopy);
    return 0;
  }
  return 1;
}

int KSortedStringMap::Append(const char* pKey, uintptr_t pValue) {
  if (!pKey) return 0;
  char* lCopy = CopyKey(pKey);
  if (!lCopy) return 0;
  if (!AppendPair(reinterpret_cast<uintptr_t>(lCopy), pValue)) {
    KFree(lCopy);
    return 0;
  }
  return 1;
}

uintptr_t KSortedStringMap::Find(const char* pKey, int* pIndex) {
  // FindIndex's search, the comparison made in place.
  int lIndex = -1;
  if (pKey && GetCount() > 0) {
    Sort();
    const int lAt = LowerBoundText(pKey);
    if (lAt < GetCount() &&
        KSortedStringMap::CompareKeys(GetPairs()[lAt].mKey, reinterpret_cast<uintptr_t>(pKey)) == 0) {
      lIndex = lAt;
    }
  }
  if (pIndex) *pIndex = lIndex;
  return lIndex >= 0 ? GetPairs()[lIndex].mValue : 0;
}

uintptr_t KSortedStringMap::GetAt(int pIndex, const char** pKey) {
  Pair* lPair = PairAt(pIndex);
  if (!lPair) return 0;
  if (pKey) *pKey = KeyText(lPair->mKey);
  return lPair->mValue;
}

uintptr_t* KSortedStringMap::GetValueRefAt(int pIndex) {
  Pair* lPair = PairAt(pIndex);
  // The address points into the pair array, so it does not outlast a growth, a release or a shift
  // of the pairs.
  return lPair ? &lPair->mValue : nullptr;
}

bool KSortedStringMap::RemoveAt(int pIndex) {
  Pair* lPair = PairAt(pIndex);
  if (!lPair) return false;
  // The key is freed while lPair still refers to this pair; RemovePair then moves the next one
  // into its slot.
  KFree(reinterpret_cast<void*>(lPair->mKey));
  RemovePair(pIndex);
  return true;
}

bool KSortedStringMap::Remove(const char* pKey) {
  int lIndex = -1;
  // A non-zero value proves that the key was found, so lIndex is in range for RemoveAt.
  if (Find(pKey, &lIndex) == 0) return false;
  return RemoveAt(lIndex);
}

int KSortedStringMap::RemoveIfValue(const std::function<bool(uintptr_t pValue)>& pRemove) {
  return RemovePairsIf([&pRemove](const Pair& pPair) {
    if (!pRemove(pPair.mValue)) return false;
    // Freeing inside the test works because each pair is tested once and dropped as soon as this
    // returns true.
    KFree(reinterpret_cast<void*>(pPair.mKey));
    return true;
  });
}

void KSortedStringMap::Clear() {
  Pair* lPairs = GetPairs();
  // The array holds the only addresses of the key copies, so they are freed before it is released.
  for (int i = 0; i < GetCount(); ++i) KFree(reinterpret_cast<void*>(lPairs[i].mKey));
  ReleasePairs();
}

}  // namespace zevude_2006_11_1
