#ifndef ZEVUDE_CORE_KPAGEDBITSET_H
#define ZEVUDE_CORE_KPAGEDBITSET_H

#include <cstdint>

namespace zevude_2006_11_1 {

// A range of 32-bit words: {first word index, word count}; its last word is
// first + count - 1.
struct KPagedBitSetRange {
  int32_t mFirst;
  int32_t mCount;
};

// A sparse set of non-negative integers: bit n lives in bit n mod 32 of word
// n / 32. Only word ranges in use are stored, as blocks of words listed in a
// block table in order of their first word. Tables and blocks carry
// reference counts: copying a set shares them, and every write unshares only
// what it touches (copy on write). Memory comes from the global memory reuse
// pool (made on first use; without the pool list of the toolkit start-up
// nothing can be allocated and the operations that need memory fail).
//
// Slots are indexes into the block table.
class KPagedBitSet {
 public:
  // Patterns of FindFirst.
  enum EPattern { eAnyBit = -1, eClearBit = 0, eSetBit = 1 };

  KPagedBitSet();
  // Shares pOther's table.
  KPagedBitSet(const KPagedBitSet& pOther);
  KPagedBitSet& operator=(const KPagedBitSet& pOther);
  // Drops one reference from the table (freeing it and its unshared blocks
  // with the last one).
  ~KPagedBitSet();

  // The first value from pFrom (0 when negative) below pTo (no bound when
  // negative) whose bit matches pPattern; a gap between blocks counts as
  // clear bits. Bits past the last block are not examined. False when none.
  bool FindFirst(int32_t pFrom, int32_t pTo, int pPattern, int32_t& pValue) const;
  // The highest set value; -1 when no bit is set.
  int32_t GetHighestSetBit() const;
  // Clears bit pValue. True when the bit is clear afterwards; false when a
  // shared table or block could not be copied (nothing changed).
  bool ClearBit(int32_t pValue);

  // The slot of a block covering pRange: an existing one, one widened and
  // merged with its neighbours, or a new zero block. -1 when the range is
  // invalid or no memory can be had.
  int EnsureRange(const KPagedBitSetRange& pRange);
  // Sets bit pValue in the block of pSlot (a slot EnsureRange returned for a
  // range holding the value's word); writes only when the word changes. The
  // slot, or -1 when the value lies outside the block or memory runs out.
  int SetBit(int pSlot, int32_t pValue);
  // Stores word pWordIndex (counted from the block's first word) of the block
  // of pSlot, unsharing the table and the block first. The slot or -1.
  int SetWord(int pSlot, int32_t pWordIndex, uint32_t pWord);

  // The range covering both; true when the two were equal.
  static bool UnionRange(const KPagedBitSetRange& pA, const KPagedBitSetRange& pB,
                         KPagedBitSetRange& pOut);
  // The overlap: first = the larger first, count = the smaller last - first
  // + 1 (0 or negative when they do not overlap); true (and pOut = pA) when
  // the two are equal.
  static bool IntersectRange(const KPagedBitSetRange& pA, const KPagedBitSetRange& pB,
                             KPagedBitSetRange& pOut);

 private:
  struct Block;
  struct Table;

  // Unshares the table (when shared); false when no memory.
  bool Detach();
  // Unshares the block of pSlot (when shared); false when no memory.
  bool MakeUnique(int pSlot);
  // Inserts a new block over pRange, filled with pFill, in order; its slot or
  // -1.
  int Resize(const KPagedBitSetRange& pRange, uint8_t pFill);
  // Replaces the block of pSlot by one covering its range and pRange (all
  // bytes pFill, then the old words in place); false when no memory.
  bool CreateBlock(int pSlot, const KPagedBitSetRange& pRange, uint8_t pFill);
  // Drops the block of pSlot and moves the later slots down.
  void RemoveBlock(int pSlot);
  // Joins the block of pSlot into the block of pTarget, which is grown over
  // both and pRange, and removes pSlot; false when no memory.
  bool Merge(const KPagedBitSetRange& pRange, int pSlot, int pTarget);
  // Frees the table when no set refers to it any more.
  static void FreeTable(Table* pTable);
  static void ReleaseBlock(Block* pBlock);
  int UsedSlotCount() const;

  Table* mTable;
};

}  // namespace zevude_2006_11_1

#endif
