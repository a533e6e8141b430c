/*
 * These tests cover a bit set that stores its bits in blocks of 32-bit words and creates blocks
 * only where values are set. Values go in through the Set helper, which first secures the word and
 * then sets the bit, and are read back by searching. The tests check searches across gaps, merging
 * of blocks, copies that stay independent, and the range arithmetic on words.
 */
#include <gtest/gtest.h>

#include "core/engine/kpagedbitset.h"
#include "kobjects_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using KPagedBitSetTest = test::ToolkitTest;

// Searches the window from pValue up to but not including pValue + 1, so only that one bit can
// match.
bool IsSet(const KPagedBitSet& pSet, int32_t pValue) {
  int32_t lFound = -1;
  return pSet.FindFirst(pValue, pValue + 1, KPagedBitSet::eSetBit, lFound) && lFound == pValue;
}

// EnsureRange takes word numbers, not bit numbers: 33 >> 5 is word 1 and 2000 >> 5 is word 62. The
// slot it returns is needed by SetBit, so the order is fixed.
void Set(KPagedBitSet& pSet, int32_t pValue) {
  const int lSlot = pSet.EnsureRange({pValue >> 5, 1});
  ASSERT_GE(lSlot, 0);
  ASSERT_GE(pSet.SetBit(lSlot, pValue), 0);
}

TEST_F(KPagedBitSetTest, HighestBitAndSearches) {
  KPagedBitSet lSet;
  int32_t lValue = -1;
  EXPECT_EQ(lSet.GetHighestSetBit(), -1);
  EXPECT_FALSE(lSet.FindFirst(0, -1, KPagedBitSet::eClearBit, lValue));

  Set(lSet, 33);
  EXPECT_EQ(lSet.GetHighestSetBit(), 33);
  EXPECT_TRUE(IsSet(lSet, 33));
  EXPECT_FALSE(IsSet(lSet, 32));
  // The first block starts at word 1: the gap before it is clear.
  ASSERT_TRUE(lSet.FindFirst(0, -1, KPagedBitSet::eClearBit, lValue));
  EXPECT_EQ(lValue, 0);
  ASSERT_TRUE(lSet.FindFirst(0, -1, KPagedBitSet::eSetBit, lValue));
  EXPECT_EQ(lValue, 33);
  ASSERT_TRUE(lSet.FindFirst(34, -1, KPagedBitSet::eClearBit, lValue));
  EXPECT_EQ(lValue, 34);
  EXPECT_FALSE(lSet.FindFirst(34, -1, KPagedBitSet::eSetBit, lValue));
  // The end is exclusive, so bit 33 is not found here. An end of -1, as above, means no upper
  // limit.
  EXPECT_FALSE(lSet.FindFirst(0, 33, KPagedBitSet::eSetBit, lValue));

  KPagedBitSet lFar;
  Set(lFar, 2 * 32 + 5);
  ASSERT_TRUE(lFar.FindFirst(0, -1, KPagedBitSet::eClearBit, lValue));
  EXPECT_EQ(lValue, 0);
  // A negative start is accepted and the search begins at value 0.
  ASSERT_TRUE(lFar.FindFirst(-1, -1, KPagedBitSet::eAnyBit, lValue));
  EXPECT_EQ(lValue, 0);
}

TEST_F(KPagedBitSetTest, BlocksNearbyAreMergedAndFarOnesKeptApart) {
  KPagedBitSet lSet;
  Set(lSet, 0);
  Set(lSet, 40);      // next word: the block grows
  Set(lSet, 2000);    // far away: a block of its own
  Set(lSet, 5 * 32);  // within reach of the first block
  for (int32_t lValue : {0, 40, 160, 2000}) EXPECT_TRUE(IsSet(lSet, lValue)) << lValue;
  EXPECT_FALSE(IsSet(lSet, 1));
  EXPECT_EQ(lSet.GetHighestSetBit(), 2000);
  // A block bridging the two keeps every bit when they merge.
  for (int32_t lValue = 200; lValue < 2000; lValue += 100) Set(lSet, lValue);
  for (int32_t lValue : {0, 40, 160, 1900, 2000}) EXPECT_TRUE(IsSet(lSet, lValue)) << lValue;
  EXPECT_TRUE(lSet.ClearBit(2000));
  EXPECT_EQ(lSet.GetHighestSetBit(), 1900);
  EXPECT_TRUE(lSet.ClearBit(123456));  // in no block: nothing
}

TEST_F(KPagedBitSetTest, CopiesShareUntilWritten) {
  KPagedBitSet lSet;
  Set(lSet, 3);
  Set(lSet, 7);
  KPagedBitSet lCopy(lSet);
  EXPECT_TRUE(lCopy.ClearBit(3));
  EXPECT_FALSE(IsSet(lCopy, 3));
  EXPECT_TRUE(IsSet(lSet, 3));
  Set(lSet, 9);
  EXPECT_FALSE(IsSet(lCopy, 9));
  KPagedBitSet lAssigned;
  lAssigned = lCopy;
  EXPECT_TRUE(IsSet(lAssigned, 7));
  EXPECT_FALSE(IsSet(lAssigned, 3));
}

TEST(KPagedBitSet, Ranges) {
  KPagedBitSetRange lOut{};
  EXPECT_TRUE(KPagedBitSet::UnionRange({2, 3}, {2, 3}, lOut));
  // Words 2 to 4 and word 10 span words 2 to 10, hence a count of 9. The range is filled in even
  // though the result is false.
  EXPECT_FALSE(KPagedBitSet::UnionRange({2, 3}, {10, 1}, lOut));
  EXPECT_EQ(lOut.mFirst, 2);
  EXPECT_EQ(lOut.mCount, 9);
  EXPECT_TRUE(KPagedBitSet::IntersectRange({2, 3}, {2, 3}, lOut));
  // Words 2 to 4 and 3 to 7 share words 3 and 4. The result is false despite the overlap, so
  // callers must look at mCount, which is zero or less when nothing is shared.
  EXPECT_FALSE(KPagedBitSet::IntersectRange({2, 3}, {3, 5}, lOut));
  EXPECT_EQ(lOut.mFirst, 3);
  EXPECT_EQ(lOut.mCount, 2);
  EXPECT_FALSE(KPagedBitSet::IntersectRange({2, 3}, {10, 1}, lOut));
  EXPECT_LE(lOut.mCount, 0);
}

// Uses plain TEST rather than the fixture, so KToolkitStartup is not run for it.
TEST(KPagedBitSet, WithoutPoolsNothingCanBeStored) {
  KPagedBitSet lSet;
  EXPECT_EQ(lSet.EnsureRange({0, 1}), -1);
  EXPECT_EQ(lSet.GetHighestSetBit(), -1);
}

}  // namespace
}  // namespace zevude_2006_11_1
