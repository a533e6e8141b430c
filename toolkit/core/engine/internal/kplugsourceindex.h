#ifndef ZEVUDE_CORE_INTERNAL_KPLUGSOURCEINDEX_H
#define ZEVUDE_CORE_INTERNAL_KPLUGSOURCEINDEX_H

#include <cstdint>

namespace zevude_2006_11_1 {

class KPlug;

// The sources of a plug that has many, counted by plug (a plug may stand
// more than once): an open-addressing table with linear probing, at most half
// full, whose slots come from the toolkit's allocation functions. Built when
// the sources pass kIndexedSources and kept while the plug has connections;
// dropped when memory runs out, since a walk of the sources gives the same
// answers.
class KPlugSourceIndex {
 public:
  static constexpr int kIndexedSources = 32;

  // An index with room for pExpected plugs without growing; null when
  // memory runs out.
  static KPlugSourceIndex* Create(int pExpected);
  // Frees the index (null ignored).
  static void Destroy(KPlugSourceIndex* pIndex);

  KPlugSourceIndex(const KPlugSourceIndex&) = delete;
  KPlugSourceIndex& operator=(const KPlugSourceIndex&) = delete;

  // Counts one more entry of pPlug, standing at source position pPosition;
  // false when the table had to grow and could not (the index is then no
  // longer complete and must be dropped).
  bool Add(const KPlug* pPlug, int pPosition);
  // Counts one entry of pPlug less (nothing when it has none).
  void Remove(const KPlug* pPlug);
  // The number of entries of pPlug.
  int Count(const KPlug* pPlug) const;
  // The number of entries of pPlug, and in pHint where its entry was last
  // known to stand (positions shift as entries before it come and go, so
  // the entry is looked for around it).
  int Count(const KPlug* pPlug, int& pHint) const;
  // Where pPlug's entry was found (nothing when it has none).
  void SetHint(const KPlug* pPlug, int pPosition);

 private:
  struct Slot {
    const KPlug* mPlug;  // null: free
    int mCount;
    int mHint;  // a recent position of its (first) entry
  };

  KPlugSourceIndex() = default;
  ~KPlugSourceIndex();
  // The first slot of pPlug's probe sequence.
  uint32_t Home(const KPlug* pPlug) const;
  // The slot holding pPlug, or the free slot ending its probe sequence.
  uint32_t Find(const KPlug* pPlug) const;
  // Moves every plug into a table of pCapacity slots (a power of two);
  // false when memory runs out (nothing changed).
  bool Rehash(uint32_t pCapacity);

  Slot* mSlots = nullptr;
  uint32_t mMask = 0;  // slot count - 1
  int mShift = 64;     // 64 - log2(slot count)
  int mUsed = 0;       // slots holding a plug
};

}  // namespace zevude_2006_11_1

#endif
