#ifndef ZEVUDE_CORE_KITEMARRAY_H
#define ZEVUDE_CORE_KITEMARRAY_H

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

namespace zevude_2006_11_1 {

class IKObject;
class KObjectArena;

// A growable array of fixed-size items, copied in and out by bytes. Storage
// grows in whole blocks of items (one block per insert that needs room,
// exactly the needed blocks for Resize and AddMultiple; never doubling) and
// is obtained with KRealloc and released with KFree, or drawn from the
// arena SetArena gives (the arrays of a manager's objects).
//
// Arguments out of range (negative counts or indexes, RemoveAt past the end)
// are refused with the operation's failure value and change nothing. A failed
// reallocation keeps the old storage and its items.
class KItemArray {
 public:
  // Empty array without storage. pItemPerBlock below 1 becomes 1, and so does
  // pItemSize below 1.
  KItemArray(int pItemPerBlock, int pItemSize);
  // Releases the storage (Clear).
  ~KItemArray();

  KItemArray(const KItemArray&) = delete;
  KItemArray& operator=(const KItemArray&) = delete;

  // Inserts a copy of the pItemSize bytes at pItem before index pIndex; an
  // index past the count appends. Returns the index used, or -1 when pIndex is
  // negative, pItem is null or the storage cannot grow.
  int InsertAt(int pIndex, const void* pItem);
  // InsertAt(GetCount(), pItem), with the common case done here: room left in
  // the storage and an item that is not in its unused part.
  int Append(const void* pItem) {
    const int64_t lRoom = static_cast<int64_t>(mBlockCount) * mItemPerBlock;
    if (pItem && mCount < lRoom) {
      char* lSlot = static_cast<char*>(mData) + static_cast<size_t>(mCount) * static_cast<size_t>(mItemSize);
      const char* lItem = static_cast<const char*>(pItem);
      const char* lEnd = static_cast<char*>(mData) + static_cast<size_t>(lRoom) * static_cast<size_t>(mItemSize);
      if (std::less<const char*>()(lItem, lSlot) || !std::less<const char*>()(lItem, lEnd)) {
        std::memmove(lSlot, lItem, static_cast<size_t>(mItemSize));
        return mCount++;
      }
    }
    return InsertAt(mCount, pItem);
  }
  // Removes the item at pIndex; later items move down one place. False when
  // pIndex is not in 0 .. count - 1.
  bool RemoveAt(int pIndex);
  // For arrays of pointer-sized items: removes the last item and returns its
  // value; null when the array is empty.
  void* RemoveLast();

  // Releases the storage; count and block count become 0.
  void Clear();
  // Sets the count to 0 and keeps the storage and its contents.
  void Empty();
  // Sets the count to pCount with storage of exactly the blocks needed (at
  // least one). Items added past the old count are zero-filled only when the
  // storage grew; shrinking zero-fills from pCount to the end of the storage.
  // False (nothing changed) for a negative count or a failed reallocation.
  bool Resize(int pCount);
  // Appends pCount zero-filled items. False (nothing changed) for a negative
  // count, a count that would overflow, or a failed reallocation.
  bool AddMultiple(int pCount);
  // Makes room for at least pCount items (whole blocks) without changing
  // the count, so that appending up to there does not regrow the storage
  // block by block. False (nothing changed) for a count that does not fit
  // or a failed reallocation; true when the room is there already.
  bool Reserve(int pCount);
  // Grows with AddMultiple, or cuts the count without touching the storage.
  // False for a negative count or a failed growth.
  bool SetCount(int pCount);
  // Sets the count to pCount (at least the count) for a caller that writes
  // every added item right after, as the readers do with values read from a
  // file: the items already there keep their values, and the added ones are
  // not zero-filled (they hold whatever the storage holds until written).
  // Storage with fewer blocks than pCount needs is reallocated once, to
  // exactly the blocks needed (an arena's storage stays in the arena); storage
  // that already has the room is kept as it is, neither moved nor shrunk.
  // pCount equal to the count is true and changes nothing. False (nothing
  // changed: count, storage and items) for a count below the count, or when
  // the storage cannot grow (too many items or no memory).
  bool GrowUncleared(int pCount);

  // Draws the storage from pArena from now on (null: KRealloc and KFree);
  // storage already held moves there. The arena stays alive while it holds
  // the storage. False (nothing changed) when the move finds no memory.
  bool SetArena(KObjectArena* pArena);
  KObjectArena* GetArena() const { return mArena; }

  int GetCount() const { return mCount; }
  int GetBlockCount() const { return mBlockCount; }
  int GetItemPerBlock() const { return mItemPerBlock; }
  int GetItemSize() const { return mItemSize; }
  // The storage (null when none was ever made or after Clear); items are
  // contiguous from its start.
  void* GetData() { return mData; }
  const void* GetData() const { return mData; }
  // The address of item pIndex, or null when pIndex is not below the count.
  // Inline: item access sits in the inner loops of every reader.
  void* GetItem(int pIndex) {
    if (pIndex < 0 || pIndex >= mCount) return nullptr;
    return static_cast<char*>(mData) + static_cast<size_t>(pIndex) * static_cast<size_t>(mItemSize);
  }
  const void* GetItem(int pIndex) const { return const_cast<KItemArray*>(this)->GetItem(pIndex); }

 protected:
  // Sets the items per block (below 1 becomes 1); used by the typed copy.
  void SetItemPerBlock(int pItemPerBlock);

 private:
  // Reallocates the storage to pBlocks blocks; false (storage kept) when the
  // size does not fit in memory or the allocator fails.
  bool Reallocate(int pBlocks);
  // Storage of pBytes from pArena (null: KMalloc) holding the items of the
  // current storage that fit, which is given back; resized by the arena
  // (KObjectArena::Resize) when pArena is the array's own. Null (storage
  // kept) when no memory is had.
  void* MoveStorage(KObjectArena* pArena, size_t pBytes);
  // Gives the storage back to where it came from; mData becomes null.
  void FreeStorage();
  // Zero-fills items pFirst up to the end of pBlocks blocks.
  void ZeroFrom(int pFirst, int pBlocks);
  size_t ByteOffset(int pItems) const;

  int mCount;
  int mBlockCount;
  int mItemPerBlock;
  int mItemSize;
  void* mData;
  KObjectArena* mArena;
};

// The typed form of KItemArray: items of type T (copied by bytes, so T must be
// trivially copyable), 16 items per block unless the constructor says
// otherwise.
template <typename T>
class KTypedArray : public KItemArray {
  static_assert(std::is_trivially_copyable<T>::value,
                "KTypedArray items are copied by bytes");

 public:
  explicit KTypedArray(int pItemPerBlock = 16) : KItemArray(pItemPerBlock, sizeof(T)) {}
  // Copies the items of pOther (for pointer items, the pointers themselves).
  KTypedArray(const KTypedArray& pOther) : KItemArray(pOther.GetItemPerBlock(), sizeof(T)) {
    AppendAll(pOther);
  }
  // Clears this array, takes pOther's items per block and appends each of its
  // items in order. When an item cannot be stored the copy stops there.
  KTypedArray& operator=(const KTypedArray& pOther) {
    if (this != &pOther) {
      Clear();
      SetItemPerBlock(pOther.GetItemPerBlock());
      AppendAll(pOther);
    }
    return *this;
  }

  // Appends a copy of pItem; returns its index, or -1 when the storage cannot
  // grow.
  int Add(const T& pItem) { return Append(&pItem); }
  // A copy of item pIndex; a value-initialised T when pIndex is out of range.
  T GetAt(int pIndex) const {
    T lItem{};
    if (const void* lSource = GetItem(pIndex)) std::memcpy(&lItem, lSource, sizeof(T));
    return lItem;
  }
  // Overwrites item pIndex; false when pIndex is out of range.
  bool SetAt(int pIndex, const T& pItem) {
    void* lTarget = GetItem(pIndex);
    if (!lTarget) return false;
    std::memcpy(lTarget, &pItem, sizeof(T));
    return true;
  }
  // The first index greater than pAfter whose item is == pItem, or -1; pass -1
  // to search from the start. Only for item types with an operator== (vectors
  // compare x, y, z within 1e-6).
  int Find(int pAfter, const T& pItem) const {
    if (pAfter >= GetCount()) return -1;
    for (int i = pAfter < 0 ? 0 : pAfter + 1; i < GetCount(); ++i) {
      if (GetArray()[i] == pItem) return i;
    }
    return -1;
  }
  // The items as a C array of GetCount() entries (null without storage).
  T* GetArray() { return static_cast<T*>(GetData()); }
  const T* GetArray() const { return static_cast<const T*>(GetData()); }

 private:
  void AppendAll(const KTypedArray& pOther) {
    const int lCount = pOther.GetCount();
    // All the room at once and one copy; item by item (stopping where the
    // storage cannot grow) only when the room cannot be had. Adding one item
    // at a time grows the storage a block at a time.
    const int lFirst = GetCount();
    if (lCount > 0 && static_cast<int64_t>(lFirst) + lCount <= INT_MAX && Reserve(lFirst + lCount) &&
        SetCount(lFirst + lCount)) {
      std::memcpy(GetArray() + lFirst, pOther.GetArray(), sizeof(T) * static_cast<size_t>(lCount));
      return;
    }
    for (int i = 0; i < lCount; ++i) {
      if (Add(pOther.GetArray()[i]) < 0) break;
    }
  }
};

// Releases the array's storage (Clear) and sets its count and block count
// to 0. It cannot fail; the array stays usable.
void DestroyItemArray(KItemArray& pArray);

// Clean-up policy for arrays of owned interface objects: calls Destroy(0) on a
// non-null item and always reports true, meaning the object is gone and the
// owner only has to clear the slot.
bool DestroyObjectItem(IKObject* pItem);

}  // namespace zevude_2006_11_1

#endif
