#ifndef ZEVUDE_CORE_KSORTEDMAP_H
#define ZEVUDE_CORE_KSORTEDMAP_H

#include <cstdint>
#include <functional>

namespace zevude_2006_11_1 {

// What the sorted maps share: one contiguous array of (key, value) pairs kept
// in key order, grown one block of `step` pairs at a time with the toolkit's
// allocation functions, searched by binary search. Keys need not be unique: a
// new key goes in front of equal ones. A map sorts itself lazily before a
// look-up when its owner has marked it unsorted after editing pairs directly.
class KSortedMapBase {
 public:
  // Key and value, both pointer-sized. The string map's key is the address
  // of its own copy of the text.
  struct Pair {
    uintptr_t mKey;
    uintptr_t mValue;
  };

  KSortedMapBase(const KSortedMapBase&) = delete;
  KSortedMapBase& operator=(const KSortedMapBase&) = delete;

  int GetCount() const { return mCount; }
  // Sorts the pairs when the map is marked unsorted, then clears the mark;
  // otherwise places the appended pairs (see AppendPair). Returns true.
  bool Sort();
  // The pairs, for an owner that edits them in place (null without storage).
  // After changing keys, call SetUnsorted so the next look-up sorts first.
  Pair* GetPairs() { return mPairs; }
  void SetUnsorted() { mUnsorted = true; }

 protected:
  // An empty map; pStep pairs per block (below 1 becomes 1).
  explicit KSortedMapBase(int pStep);
  // Only releases the pair array: owners of key copies release them first.
  virtual ~KSortedMapBase();

  // -1, 0 or 1 as the key pLeft orders before, with or after pRight.
  virtual int CompareKeys(uintptr_t pLeft, uintptr_t pRight) const = 0;

  // Inserts the pair in front of the first key not less than pKey. False
  // when the storage cannot grow (the map is unchanged).
  bool InsertPair(uintptr_t pKey, uintptr_t pValue);
  // Inserts the pair at pIndex (0 to count, the place the caller found for
  // its key); later pairs move up. False when the storage cannot grow (the
  // map is unchanged).
  bool InsertPairAt(int pIndex, uintptr_t pKey, uintptr_t pValue);
  // Adds the pair at the end; the next look-up (Sort) places every pair so
  // appended where InsertPair would have put it, one after the other. False
  // when the storage cannot grow (the map is unchanged).
  bool AppendPair(uintptr_t pKey, uintptr_t pValue);
  // Places the pairs AppendPair added since the last Sort as InsertPair
  // would have, one after the other; nothing when there are none.
  void PlaceAppended();
  // Sorts if needed; the index of a pair with key pKey, or -1.
  int FindIndex(uintptr_t pKey);
  // Sorts if needed; the pair at pIndex, or null when out of range.
  Pair* PairAt(int pIndex);
  // Removes the pair at pIndex (which must be in range); later pairs move
  // down.
  void RemovePair(int pIndex);
  // Removes every pair pRemove returns true for, in one pass, the others
  // keeping their order; the number removed. pRemove sees each pair once.
  int RemovePairsIf(const std::function<bool(const Pair&)>& pRemove);
  // Releases the pair array; count, blocks and the unsorted mark become 0.
  void ReleasePairs();

 private:
  int LowerBound(uintptr_t pKey) const;

  Pair* mPairs;
  int mCount;
  int mBlocks;
  int mStep;
  bool mUnsorted;
  // The first pair AppendPair added since the last Sort, or -1.
  int mAppendedFrom;
};

// Maps pointer-sized keys, ordered as unsigned numbers, to pointer-sized
// values.
class KSortedPointerMap : public KSortedMapBase {
 public:
  // An empty map without storage that grows by pStep pairs.
  explicit KSortedPointerMap(int pStep);
  ~KSortedPointerMap() override;

  // Inserts the pair at its sorted place. Returns 1; 0 when the storage
  // cannot grow.
  int Add(uintptr_t pKey, uintptr_t pValue);
  // The value of a pair with key pKey (its index in *pIndex), or 0 (and -1
  // in *pIndex) when there is none. pIndex may be null.
  uintptr_t Find(uintptr_t pKey, int* pIndex = nullptr);
  // For 0 <= pIndex < count: stores the key in *pKey (when non-null) and
  // returns the value. Otherwise returns 0 and stores nothing.
  uintptr_t GetAt(int pIndex, uintptr_t* pKey = nullptr);
  // Releases the storage.
  void Clear();

 protected:
  int CompareKeys(uintptr_t pLeft, uintptr_t pRight) const override;
};

// Maps text keys, copied and owned by the map, to pointer-sized values. Keys
// compare without regard to case (as strcasecmp does) unless the map is made
// case-sensitive, in which case bytes compare as unsigned characters.
class KSortedStringMap : public KSortedMapBase {
 public:
  // An empty, case-insensitive map without storage that grows by pStep
  // pairs.
  explicit KSortedStringMap(int pStep);
  // Releases every key copy and the storage.
  ~KSortedStringMap() override;

  // Chooses exact comparison; to be called before anything is inserted.
  void SetCaseSensitive(bool pCaseSensitive) { mCaseSensitive = pCaseSensitive; }
  bool IsCaseSensitive() const { return mCaseSensitive; }

  // Inserts a copy of pKey with pValue at its sorted place. Returns 1; 0
  // when pKey is null or an allocation fails (the map is unchanged).
  int Add(const char* pKey, uintptr_t pValue);
  // As Add, the copy appended: a run of additions sorts once, at the next
  // look-up, into the order the same run of Add calls gives.
  int Append(const char* pKey, uintptr_t pValue);
  // The value of a pair with key pKey (its index in *pIndex), or 0 (and -1
  // in *pIndex) when there is none or pKey is null. pIndex may be null.
  uintptr_t Find(const char* pKey, int* pIndex = nullptr);
  // For 0 <= pIndex < count: stores the map's key text in *pKey (when
  // non-null; valid until the pair is removed) and returns the value.
  // Otherwise returns 0 and stores nothing.
  uintptr_t GetAt(int pIndex, const char** pKey = nullptr);
  // The address of the value at pIndex, through which the owner may change
  // it; null when pIndex is out of range.
  uintptr_t* GetValueRefAt(int pIndex);
  // Releases the key copy at pIndex and removes the pair; false when pIndex
  // is out of range.
  bool RemoveAt(int pIndex);
  // Removes a pair with key pKey when its value is non-zero and returns
  // true; a zero value counts as absent (false, pair kept).
  bool Remove(const char* pKey);
  // Removes, in one pass, every pair whose value pRemove returns true for
  // (releasing its key copy); the others keep their order. Returns the
  // number removed.
  int RemoveIfValue(const std::function<bool(uintptr_t pValue)>& pRemove);
  // Releases every key copy and the storage.
  void Clear();

 protected:
  int CompareKeys(uintptr_t pLeft, uintptr_t pRight) const override;

 private:
  // The index of the first pair whose key is not less than pKey, as the
  // shared search finds it, with the map's comparison made in place rather
  // than through CompareKeys at each step.
  int LowerBoundText(const char* pKey);

  bool mCaseSensitive;
};

}  // namespace zevude_2006_11_1

#endif
