#include "core/base/kitemarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/base/kalloc.h"
#include "core/base/kinterfaces.h"
#include "core/base/kobjectarena.h"

using namespace zevude_2006_11_1;

namespace {
int gReallocCalls = 0;
bool gFailRealloc = false;
void* CountingRealloc(void* pPtr, size_t pSize) {
  ++gReallocCalls;
  return gFailRealloc ? nullptr : std::realloc(pPtr, pSize);
}

// Installs the counting reallocation hook for the lifetime of a test.
struct ReallocCounter {
  ReallocCounter() {
    gReallocCalls = 0;
    gFailRealloc = false;
    KSetAllocationHooks(nullptr, nullptr, &CountingRealloc, nullptr);
  }
  ~ReallocCounter() { KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr); }
};

std::vector<int> Items(const KTypedArray<int>& pArray) {
  return std::vector<int>(pArray.GetArray(), pArray.GetArray() + pArray.GetCount());
}
}  // namespace

TEST(KItemArray, ConstructionAndFirstInsertMakesOneBlock) {
  KItemArray lArray(0, 4);  // items per block below 1 becomes 1
  EXPECT_EQ(lArray.GetItemPerBlock(), 1);
  EXPECT_EQ(lArray.GetCount(), 0);
  EXPECT_EQ(lArray.GetBlockCount(), 0);
  EXPECT_EQ(lArray.GetData(), nullptr);

  KTypedArray<int> lTyped;
  EXPECT_EQ(lTyped.GetItemPerBlock(), 16);
  EXPECT_EQ(lTyped.Add(7), 0);
  EXPECT_EQ(lTyped.GetBlockCount(), 1);
  EXPECT_NE(lTyped.GetData(), nullptr);
}

TEST(KItemArray, InsertClipsIndexAndMovesItems) {
  KTypedArray<int> lArray(2);
  int lValue = 1;
  EXPECT_EQ(lArray.InsertAt(5, &lValue), 0);  // past the end: appends
  lValue = 3;
  EXPECT_EQ(lArray.InsertAt(99, &lValue), 1);
  lValue = 2;
  EXPECT_EQ(lArray.InsertAt(1, &lValue), 1);
  lValue = 0;
  EXPECT_EQ(lArray.InsertAt(0, &lValue), 0);
  EXPECT_EQ(Items(lArray), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(lArray.GetBlockCount(), 2);  // one block per insert that needs room

  EXPECT_TRUE(lArray.RemoveAt(1));
  EXPECT_EQ(Items(lArray), (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(lArray.RemoveAt(2));
  EXPECT_EQ(Items(lArray), (std::vector<int>{0, 2}));
}

TEST(KItemArray, ReserveMakesRoomWithoutChangingTheCount) {
  KTypedArray<int> lArray(4);
  lArray.Add(1);
  EXPECT_TRUE(lArray.Reserve(10));
  EXPECT_EQ(lArray.GetCount(), 1);
  EXPECT_EQ(lArray.GetBlockCount(), 3);
  const void* lData = lArray.GetData();
  for (int i = 2; i <= 12; ++i) lArray.Add(i);
  // Appending into the room keeps the storage; past it, blocks come again.
  EXPECT_EQ(lArray.GetBlockCount(), 3);
  EXPECT_EQ(lArray.GetData(), lData);
  lArray.Add(13);
  EXPECT_EQ(lArray.GetBlockCount(), 4);
  EXPECT_EQ(lArray.GetAt(12), 13);
  // Less room than there is, or a negative count, changes nothing.
  EXPECT_TRUE(lArray.Reserve(2));
  EXPECT_EQ(lArray.GetBlockCount(), 4);
  EXPECT_FALSE(lArray.Reserve(-1));
  EXPECT_EQ(lArray.GetCount(), 13);
  // Growing the count by SetCount uses the room too.
  KTypedArray<int> lIndices;
  EXPECT_TRUE(lIndices.Reserve(100));
  const void* lIndexData = lIndices.GetData();
  for (int i = 1; i <= 100; ++i) EXPECT_TRUE(lIndices.SetCount(i));
  EXPECT_EQ(lIndices.GetData(), lIndexData);
}

TEST(KItemArray, InsertsItsOwnItems) {
  // The item to insert may live in the array itself: growing moves the
  // storage and the insert moves the items behind the index.
  KTypedArray<int> lArray(2);
  lArray.Add(1);
  lArray.Add(2);
  EXPECT_EQ(lArray.Add(lArray.GetArray()[0]), 2);  // grows a block
  EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(lArray.InsertAt(0, &lArray.GetArray()[1]), 0);  // shifted by the insert
  EXPECT_EQ(Items(lArray), (std::vector<int>{2, 1, 2, 1}));
  EXPECT_EQ(lArray.InsertAt(3, &lArray.GetArray()[0]), 3);  // ahead of the index
  EXPECT_EQ(Items(lArray), (std::vector<int>{2, 1, 2, 2, 1}));
}

TEST(KItemArray, RefusesOutOfRangeArguments) {
  KTypedArray<int> lArray;
  int lValue = 5;
  EXPECT_EQ(lArray.InsertAt(-1, &lValue), -1);
  EXPECT_EQ(lArray.InsertAt(0, nullptr), -1);
  EXPECT_FALSE(lArray.RemoveAt(0));
  EXPECT_EQ(lArray.RemoveLast(), nullptr);
  EXPECT_FALSE(lArray.Resize(-1));
  EXPECT_FALSE(lArray.AddMultiple(-1));
  EXPECT_FALSE(lArray.SetCount(-3));
  EXPECT_EQ(lArray.GetCount(), 0);
  EXPECT_EQ(lArray.GetAt(0), 0);
  EXPECT_FALSE(lArray.SetAt(0, 1));
  lArray.Add(4);
  EXPECT_FALSE(lArray.RemoveAt(1));
  EXPECT_FALSE(lArray.RemoveAt(-1));
  EXPECT_EQ(lArray.GetItem(1), nullptr);
  EXPECT_EQ(lArray.GetAt(-1), 0);
}

TEST(KItemArray, RemoveLastReturnsPointerValues) {
  KTypedArray<void*> lArray;
  int lA = 0, lB = 0;
  lArray.Add(&lA);
  lArray.Add(&lB);
  EXPECT_EQ(lArray.RemoveLast(), &lB);
  EXPECT_EQ(lArray.RemoveLast(), &lA);
  EXPECT_EQ(lArray.RemoveLast(), nullptr);
}

TEST(KItemArray, ResizeBlockRules) {
  KTypedArray<int> lArray(4);
  // Resize to 0 keeps one zero-filled block.
  ASSERT_TRUE(lArray.Resize(0));
  EXPECT_EQ(lArray.GetBlockCount(), 1);
  EXPECT_EQ(lArray.GetCount(), 0);
  const int* lRaw = static_cast<const int*>(lArray.GetData());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lRaw[i], 0);

  // Growing within the same block count keeps what the storage holds.
  lArray.Add(11);
  lArray.Add(12);
  lArray.Empty();
  ASSERT_TRUE(lArray.Resize(3));
  EXPECT_EQ(Items(lArray), (std::vector<int>{11, 12, 0}));

  // Growing the block count zero-fills from the old count on.
  ASSERT_TRUE(lArray.Resize(9));
  EXPECT_EQ(lArray.GetBlockCount(), 3);
  EXPECT_EQ(Items(lArray), (std::vector<int>{11, 12, 0, 0, 0, 0, 0, 0, 0}));

  // Shrinking frees whole blocks and zero-fills from the new count.
  lArray.SetAt(1, 5);
  ASSERT_TRUE(lArray.Resize(1));
  EXPECT_EQ(lArray.GetBlockCount(), 1);
  lRaw = static_cast<const int*>(lArray.GetData());
  EXPECT_EQ(lRaw[0], 11);
  EXPECT_EQ(lRaw[1], 0);
}

TEST(KItemArray, AddMultipleAndSetCountZeroFill) {
  KTypedArray<int> lArray(4);
  lArray.Add(1);
  lArray.Add(2);
  lArray.Add(3);
  lArray.Empty();
  lArray.Add(9);
  ASSERT_TRUE(lArray.AddMultiple(2));  // always zero-fills, unlike Resize
  EXPECT_EQ(Items(lArray), (std::vector<int>{9, 0, 0}));
  EXPECT_TRUE(lArray.AddMultiple(0));
  EXPECT_EQ(lArray.GetCount(), 3);

  ASSERT_TRUE(lArray.AddMultiple(6));
  EXPECT_EQ(lArray.GetBlockCount(), 3);
  EXPECT_EQ(lArray.GetCount(), 9);

  lArray.SetAt(1, 4);
  ASSERT_TRUE(lArray.SetCount(1));  // cuts the count only
  EXPECT_EQ(static_cast<const int*>(lArray.GetData())[1], 4);
  EXPECT_EQ(lArray.GetBlockCount(), 3);
  ASSERT_TRUE(lArray.SetCount(3));  // grows zero-filled
  EXPECT_EQ(Items(lArray), (std::vector<int>{9, 0, 0}));
}

TEST(KItemArray, EmptyThenInsertReusesStorage) {
  ReallocCounter lCounter;
  KTypedArray<int> lArray;
  lArray.Add(1);
  EXPECT_EQ(gReallocCalls, 1);
  lArray.Empty();
  EXPECT_EQ(lArray.Add(2), 0);
  EXPECT_EQ(gReallocCalls, 1);
  lArray.Clear();
  EXPECT_EQ(lArray.GetData(), nullptr);
  EXPECT_EQ(lArray.GetBlockCount(), 0);
}

TEST(KItemArray, FailedReallocationKeepsItems) {
  ReallocCounter lCounter;
  KTypedArray<int> lArray(1);
  lArray.Add(1);
  gFailRealloc = true;
  EXPECT_EQ(lArray.Add(2), -1);
  EXPECT_FALSE(lArray.Resize(5));
  EXPECT_FALSE(lArray.AddMultiple(3));
  gFailRealloc = false;
  EXPECT_EQ(Items(lArray), (std::vector<int>{1}));
  EXPECT_EQ(lArray.GetBlockCount(), 1);
}

TEST(KItemArray, HugeCountsAreRefused) {
  KTypedArray<double> lArray;
  EXPECT_FALSE(lArray.Resize(0x7FFFFFFF));
  lArray.Add(1.0);
  EXPECT_FALSE(lArray.AddMultiple(0x7FFFFFFF));
  EXPECT_EQ(lArray.GetCount(), 1);
}

TEST(KTypedArray, CopyTakesBlockSizeAndItems) {
  KTypedArray<int> lSource(3);
  for (int i = 0; i < 5; ++i) lSource.Add(i * 10);
  KTypedArray<int> lTarget;
  lTarget.Add(99);
  lTarget = lSource;
  EXPECT_EQ(lTarget.GetItemPerBlock(), 3);
  EXPECT_EQ(lTarget.GetBlockCount(), 2);
  EXPECT_EQ(Items(lTarget), Items(lSource));
  const KTypedArray<int>& lSelf = lTarget;  // through a reference, as callers reach it
  lTarget = lSelf;                          // self-assignment keeps the items
  EXPECT_EQ(Items(lTarget), Items(lSource));
  KTypedArray<int> lCopy(lSource);
  EXPECT_EQ(Items(lCopy), Items(lSource));
  EXPECT_EQ(lCopy.GetAt(4), 40);
}

TEST(KItemArray, DestroyItemArrayReleasesStorage) {
  KTypedArray<int> lArray;
  lArray.Add(1);
  DestroyItemArray(lArray);
  EXPECT_EQ(lArray.GetCount(), 0);
  EXPECT_EQ(lArray.GetBlockCount(), 0);
  EXPECT_EQ(lArray.GetData(), nullptr);
}

namespace {
class CountedObject : public IKObject {
 public:
  explicit CountedObject(int* pDestroyed) : mDestroyed(pDestroyed) {}
  void* QueryInterface(uint32_t pId) override { return pId == eIKObjectId ? this : nullptr; }
  void Destroy(int pLocal) override {
    EXPECT_EQ(pLocal, 0);
    ++*mDestroyed;
    delete this;
  }

 private:
  int* mDestroyed;
};
}  // namespace

TEST(KItemArray, DestroyObjectItemDestroysNonNullItems) {
  int lDestroyed = 0;
  KTypedArray<IKObject*> lArray;
  lArray.Add(new CountedObject(&lDestroyed));
  lArray.Add(nullptr);
  lArray.Add(new CountedObject(&lDestroyed));
  for (int i = 0; i < lArray.GetCount(); ++i) {
    EXPECT_TRUE(DestroyObjectItem(lArray.GetAt(i)));
    lArray.SetAt(i, nullptr);
  }
  lArray.Clear();
  EXPECT_EQ(lDestroyed, 2);
}

// An array given an arena draws its storage from it, keeps its items
// through every growth and gives the storage back; SetArena moves the items
// both ways.
TEST(KItemArray, StorageFromAnArenaKeepsItemsAndGoesBack) {
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  KTypedArray<int32_t> lOutside;
  EXPECT_EQ(lOutside.GetArena(), nullptr);
  {
    // Not the current arena: only SetArena chooses.
    const KObjectArena::Scope lScope(lArena);
    KTypedArray<int32_t> lInside(16);
    EXPECT_EQ(lInside.GetArena(), nullptr);
    ASSERT_TRUE(lInside.SetArena(lArena));
    // Grown one item at a time, through many size classes and past the
    // largest block the arena serves itself.
    for (int i = 0; i < 6000; ++i) ASSERT_EQ(lInside.Add(i * 3), i);
    for (int i = 0; i < 6000; ++i) ASSERT_EQ(lInside.GetAt(i), i * 3) << i;
    EXPECT_EQ(lArena->GetBlocksInUse(), 1);
    ASSERT_TRUE(lInside.Resize(10));
    EXPECT_EQ(lInside.GetAt(9), 27);
    lInside.Clear();
    EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  }
  for (int i = 0; i < 100; ++i) lOutside.Add(i);
  ASSERT_TRUE(lOutside.SetArena(lArena));
  EXPECT_EQ(lArena->GetBlocksInUse(), 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(lOutside.GetAt(i), i);
  ASSERT_TRUE(lOutside.SetArena(nullptr));
  EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  EXPECT_EQ(lOutside.GetAt(99), 99);

  // An array still holding arena storage keeps the arena alive after its
  // owner let go, and can still grow; its last block takes the arena along
  // (the sanitizer sees any use after that).
  KTypedArray<double> lLate;
  ASSERT_TRUE(lLate.SetArena(lArena));
  lLate.Add(1.5);
  KObjectArena::Release(lArena);
  for (int i = 0; i < 500; ++i) lLate.Add(i);
  EXPECT_EQ(lLate.GetAt(0), 1.5);
  EXPECT_EQ(lLate.GetAt(500), 499.0);
  // A copy is the system's.
  KTypedArray<double> lCopy(lLate);
  EXPECT_EQ(lCopy.GetArena(), nullptr);
  EXPECT_EQ(lCopy.GetAt(500), 499.0);
}

namespace {
// Fails KMalloc and KRealloc while gFailGrowth is set (for arrays drawn from
// an arena, whose storage moves by either); the C run-time functions
// otherwise, so blocks made before or after stay compatible.
bool gFailGrowth = false;
void* FailingMalloc(size_t pSize) { return gFailGrowth ? nullptr : std::malloc(pSize); }
void* FailingRealloc(void* pPtr, size_t pSize) {
  return gFailGrowth ? nullptr : std::realloc(pPtr, pSize);
}
struct GrowthFailer {
  GrowthFailer() {
    gFailGrowth = false;
    KSetAllocationHooks(&FailingMalloc, nullptr, &FailingRealloc, nullptr);
  }
  ~GrowthFailer() {
    KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
    gFailGrowth = false;
  }
};

std::vector<int32_t> Items32(const KTypedArray<int32_t>& pArray) {
  return std::vector<int32_t>(pArray.GetArray(), pArray.GetArray() + pArray.GetCount());
}
}  // namespace

// GrowUncleared grows the storage once, to exactly the blocks needed, keeps
// the items already there and leaves the added ones as the storage has them
// for the caller to write.
TEST(KItemArray, GrowUnclearedAddsItemsForTheCallerToWrite) {
  ReallocCounter lCounter;
  KTypedArray<int> lArray(4);
  for (int i = 1; i <= 3; ++i) lArray.Add(i);
  const int lCallsBefore = gReallocCalls;
  ASSERT_TRUE(lArray.GrowUncleared(10));
  EXPECT_EQ(gReallocCalls, lCallsBefore + 1);  // one reallocation, not one per block
  EXPECT_EQ(lArray.GetCount(), 10);
  EXPECT_EQ(lArray.GetBlockCount(), 3);  // exactly the blocks 10 items need
  for (int i = 3; i < 10; ++i) ASSERT_TRUE(lArray.SetAt(i, 100 + i));
  EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3, 103, 104, 105, 106, 107, 108, 109}));

  // From no storage at all, and by one item.
  KTypedArray<int> lFresh(4);
  ASSERT_TRUE(lFresh.GrowUncleared(1));
  EXPECT_EQ(lFresh.GetBlockCount(), 1);
  lFresh.GetArray()[0] = 42;
  ASSERT_TRUE(lFresh.GrowUncleared(5));
  lFresh.GetArray()[1] = 43;
  lFresh.GetArray()[4] = 46;
  EXPECT_EQ(lFresh.GetBlockCount(), 2);
  EXPECT_EQ(lFresh.GetAt(0), 42);
  EXPECT_EQ(lFresh.GetAt(1), 43);
  EXPECT_EQ(lFresh.GetAt(4), 46);

  // Within the storage's room the added items are not zero-filled: they show
  // what the storage held, and nothing is reallocated.
  lArray.Empty();
  lArray.Add(7);
  const void* lData = lArray.GetData();
  const int lCallsWithin = gReallocCalls;
  ASSERT_TRUE(lArray.GrowUncleared(12));
  EXPECT_EQ(gReallocCalls, lCallsWithin);
  EXPECT_EQ(lArray.GetData(), lData);
  EXPECT_EQ(lArray.GetBlockCount(), 3);
  ASSERT_EQ(lArray.GetCount(), 12);
  EXPECT_EQ(std::vector<int>(lArray.GetArray(), lArray.GetArray() + 10),
            (std::vector<int>{7, 2, 3, 103, 104, 105, 106, 107, 108, 109}));
}

// Storage with more room than the count needs is kept as it is: not moved,
// not cut to the blocks needed; growing past it reallocates to exactly the
// blocks then needed.
TEST(KItemArray, GrowUnclearedUsesRoomAlreadyThere) {
  ReallocCounter lCounter;
  KTypedArray<int> lArray(4);
  ASSERT_TRUE(lArray.Reserve(100));
  lArray.Add(5);
  const void* lData = lArray.GetData();
  const int lCalls = gReallocCalls;
  for (int lCount : {2, 3, 40, 99, 100}) {
    ASSERT_TRUE(lArray.GrowUncleared(lCount)) << lCount;
    EXPECT_EQ(lArray.GetCount(), lCount);
    EXPECT_EQ(lArray.GetBlockCount(), 25) << lCount;
    EXPECT_EQ(lArray.GetData(), lData) << lCount;
    lArray.GetArray()[lCount - 1] = lCount;
  }
  EXPECT_EQ(gReallocCalls, lCalls);
  EXPECT_EQ(lArray.GetAt(0), 5);
  EXPECT_EQ(lArray.GetAt(39), 40);
  ASSERT_TRUE(lArray.GrowUncleared(101));
  EXPECT_EQ(gReallocCalls, lCalls + 1);
  EXPECT_EQ(lArray.GetBlockCount(), 26);
  EXPECT_EQ(lArray.GetAt(0), 5);
  EXPECT_EQ(lArray.GetAt(39), 40);
  EXPECT_EQ(lArray.GetAt(99), 100);
}

// A count below the array's, a count that cannot be stored, or storage that
// cannot grow: false, and count, storage and items stay as they were. The
// count the array has already is true and changes nothing.
TEST(KItemArray, GrowUnclearedRefusalsChangeNothing) {
  GrowthFailer lFailer;
  KTypedArray<int32_t> lArray(4);
  for (int i = 0; i < 6; ++i) lArray.Add(i * 11);
  const std::vector<int32_t> lItems = Items32(lArray);
  const void* lData = lArray.GetData();
  auto lUnchanged = [&](const char* pWhat) {
    EXPECT_EQ(lArray.GetCount(), 6) << pWhat;
    EXPECT_EQ(lArray.GetBlockCount(), 2) << pWhat;
    EXPECT_EQ(lArray.GetData(), lData) << pWhat;
    EXPECT_EQ(Items32(lArray), lItems) << pWhat;
  };
  EXPECT_FALSE(lArray.GrowUncleared(5));
  lUnchanged("below the count");
  EXPECT_FALSE(lArray.GrowUncleared(-1));
  lUnchanged("negative");
  EXPECT_TRUE(lArray.GrowUncleared(6));
  lUnchanged("the same count");
  EXPECT_FALSE(lArray.GrowUncleared(0x7FFFFFFF));
  lUnchanged("too many items");
  gFailGrowth = true;
  EXPECT_FALSE(lArray.GrowUncleared(9));
  lUnchanged("no memory");
  EXPECT_TRUE(lArray.GrowUncleared(8));  // within the room: no memory asked
  gFailGrowth = false;
  EXPECT_EQ(lArray.GetCount(), 8);
  EXPECT_EQ(lArray.GetData(), lData);

  // A double array too large for the storage's byte size.
  KTypedArray<double> lDoubles;
  lDoubles.Add(2.5);
  EXPECT_FALSE(lDoubles.GrowUncleared(0x7FFFFFFF));
  EXPECT_EQ(lDoubles.GetCount(), 1);
  EXPECT_EQ(lDoubles.GetAt(0), 2.5);
}

// Drawn from an arena, the storage moves from the arena's own blocks to a
// large one and grows there; the items come along, and a move or growth that
// finds no memory leaves the array as it was.
TEST(KItemArray, GrowUnclearedInAnArenaKeepsItems) {
  GrowthFailer lFailer;
  KObjectArena* lArena = KObjectArena::Create();
  ASSERT_NE(lArena, nullptr);
  {
    KTypedArray<int32_t> lArray(16);
    ASSERT_TRUE(lArray.SetArena(lArena));
    for (int i = 0; i < 10; ++i) lArray.Add(i + 1);

    // Out of the arena's blocks (64 bytes) into a large one, then large to
    // larger: each first with no memory, then grown and written.
    const struct {
      int mCount;
      int mBlocks;
      const char* mWhat;
    } lSteps[] = {{5000, 313, "into a large block"}, {20000, 1250, "large to larger"}};
    for (const auto& lStep : lSteps) {
      const int lCount = lArray.GetCount();
      const int lBlocks = lArray.GetBlockCount();
      const void* lData = lArray.GetData();
      gFailGrowth = true;
      EXPECT_FALSE(lArray.GrowUncleared(lStep.mCount)) << lStep.mWhat;
      gFailGrowth = false;
      EXPECT_EQ(lArray.GetCount(), lCount) << lStep.mWhat;
      EXPECT_EQ(lArray.GetBlockCount(), lBlocks) << lStep.mWhat;
      EXPECT_EQ(lArray.GetData(), lData) << lStep.mWhat;
      for (int i = 0; i < lCount; ++i) ASSERT_EQ(lArray.GetAt(i), i + 1) << lStep.mWhat << i;

      ASSERT_TRUE(lArray.GrowUncleared(lStep.mCount)) << lStep.mWhat;
      EXPECT_EQ(lArray.GetArena(), lArena);
      EXPECT_EQ(lArray.GetBlockCount(), lStep.mBlocks) << lStep.mWhat;
      EXPECT_EQ(lArena->GetBlocksInUse(), 1) << lStep.mWhat;
      for (int i = lCount; i < lStep.mCount; ++i) lArray.GetArray()[i] = i + 1;
      for (int i = 0; i < lStep.mCount; ++i) ASSERT_EQ(lArray.GetAt(i), i + 1) << lStep.mWhat << i;
    }
    lArray.Clear();
    EXPECT_EQ(lArena->GetBlocksInUse(), 0);
  }
  KObjectArena::Release(lArena);
}
