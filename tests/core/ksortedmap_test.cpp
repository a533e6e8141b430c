/*
 * Exercises maps kept as an array of key and value pairs in key order, one keyed by pointer-sized
 * numbers and one by copied strings. Look-ups rely on that order, so edits that break it only mark
 * the map, and the sorting waits until the order is needed. A value of 0 doubles as the answer for
 * an absent key, which shapes how Find and Remove behave. Allocation hooks let the tests count
 * requests to the allocator or make one fail.
 */
#include "core/base/ksortedmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/kalloc.h"

using namespace zevude_2006_11_1;

namespace {
// The hooks are plain functions with no context argument, so what they record has to live in
// globals.
std::vector<size_t> gReallocSizes;
int gMapMallocCalls = 0;
void* RecordingMalloc(size_t pSize) {
  ++gMapMallocCalls;
  return std::malloc(pSize);
}
void* RecordingRealloc(void* pPtr, size_t pSize) {
  gReallocSizes.push_back(pSize);
  return std::realloc(pPtr, pSize);
}

// Records the sizes of reallocations while a test runs.
struct AllocationRecorder {
  // Clears what an earlier test recorded before installing the hooks. Null entries leave the
  // matching operations without a replacement.
  AllocationRecorder() {
    gReallocSizes.clear();
    gMapMallocCalls = 0;
    KSetAllocationHooks(&RecordingMalloc, nullptr, &RecordingRealloc, nullptr);
  }
  // Takes the hooks out again even when a test returns early. Tests declare the recorder before
  // the map, so the map is destroyed while the hooks are still in place.
  ~AllocationRecorder() { KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr); }
};

std::vector<uintptr_t> Keys(KSortedPointerMap& pMap) {
  std::vector<uintptr_t> lKeys;
  for (int i = 0; i < pMap.GetCount(); ++i) {
    uintptr_t lKey = 0;
    pMap.GetAt(i, &lKey);
    lKeys.push_back(lKey);
  }
  return lKeys;
}
}  // namespace

TEST(KSortedPointerMap, EmptyFindDoesNotAllocate) {
  AllocationRecorder lRecorder;
  KSortedPointerMap lMap(8);
  // Starts at a value other than -1 to show that a failed look-up writes the index.
  int lIndex = 5;
  EXPECT_EQ(lMap.Find(42, &lIndex), 0u);
  EXPECT_EQ(lIndex, -1);
  EXPECT_EQ(lMap.Find(42), 0u);
  EXPECT_TRUE(gReallocSizes.empty());
  EXPECT_EQ(gMapMallocCalls, 0);
}

TEST(KSortedPointerMap, KeepsKeyOrderAndFinds) {
  KSortedPointerMap lMap(2);
  EXPECT_EQ(lMap.Add(30, 300), 1);
  EXPECT_EQ(lMap.Add(10, 100), 1);
  EXPECT_EQ(lMap.Add(20, 200), 1);
  EXPECT_EQ(Keys(lMap), (std::vector<uintptr_t>{10, 20, 30}));
  int lIndex = -1;
  EXPECT_EQ(lMap.Find(20, &lIndex), 200u);
  EXPECT_EQ(lIndex, 1);
  EXPECT_EQ(lMap.Find(25, &lIndex), 0u);
  EXPECT_EQ(lIndex, -1);

  // Keys order as unsigned pointer-sized numbers.
  uintptr_t lHigh = ~uintptr_t(0);
  // This key has its top bit set, so a signed comparison would treat it as -1 and place it before
  // 10.
  lMap.Add(lHigh, 1);
  lMap.Add(uintptr_t(1) << 40, 2);
  EXPECT_EQ(Keys(lMap), (std::vector<uintptr_t>{10, 20, 30, uintptr_t(1) << 40, lHigh}));
  EXPECT_EQ(lMap.Find(lHigh), 1u);
}

TEST(KSortedPointerMap, GetAtOutOfRangeLeavesKeyAlone) {
  KSortedPointerMap lMap(4);
  lMap.Add(5, 50);
  for (int lIndex : {-1, 1, 100}) {
    // The key must keep this 77, because an index outside the map writes nothing; index 1 is just
    // past the only pair.
    uintptr_t lKey = 77;
    EXPECT_EQ(lMap.GetAt(lIndex, &lKey), 0u);
    EXPECT_EQ(lKey, 77u);
  }
  EXPECT_EQ(lMap.GetAt(0), 50u);
}

TEST(KSortedPointerMap, GrowsOneBlockOfStepPairs) {
  AllocationRecorder lRecorder;
  KSortedPointerMap lMap(8);
  for (uintptr_t i = 0; i < 9; ++i) lMap.Add(i, i);
  const size_t lPair = sizeof(KSortedMapBase::Pair);
  // The first Add reserves room for 8 pairs, the next seven fit, and the ninth enlarges the block
  // to 16.
  EXPECT_EQ(gReallocSizes, (std::vector<size_t>{8 * lPair, 16 * lPair}));
  lMap.Clear();
  EXPECT_EQ(lMap.GetCount(), 0);
  EXPECT_EQ(lMap.GetPairs(), nullptr);
}

TEST(KSortedPointerMap, SortsLazilyAfterDirectEdits) {
  KSortedPointerMap lMap(4);
  lMap.Add(1, 10);
  lMap.Add(2, 20);
  lMap.Add(3, 30);
  lMap.GetPairs()[0].mKey = 9;  // an owner edits a key in place
  // Writing through GetPairs bypasses the map, so it has to be told that its order may be broken.
  // The next Find sorts first, and the keys 9, 2, 3 become 2, 3, 9, which puts the pair with value
  // 10 at index 2.
  lMap.SetUnsorted();
  int lIndex = -1;
  EXPECT_EQ(lMap.Find(9, &lIndex), 10u);
  EXPECT_EQ(lIndex, 2);
  EXPECT_EQ(Keys(lMap), (std::vector<uintptr_t>{2, 3, 9}));
}

TEST(KSortedPointerMap, EqualKeysAllStay) {
  KSortedPointerMap lMap(4);
  lMap.Add(7, 1);
  lMap.Add(7, 2);
  lMap.Add(3, 3);
  EXPECT_EQ(lMap.GetCount(), 3);
  EXPECT_EQ(lMap.GetAt(1), 2u);  // a new key goes in front of equal ones
  uintptr_t lFound = lMap.Find(7);
  // The numeric map does not promise which of several equal keys Find meets, so either value
  // passes.
  EXPECT_TRUE(lFound == 1u || lFound == 2u);
}

TEST(KSortedStringMap, CaseRules) {
  struct Case {
    bool mCaseSensitive;
    const char* mStored;
    const char* mLooked;
    uintptr_t mExpected;
  };
  const Case lCases[] = {
      {false, "name", "NAME", 1},
      {false, "Name", "name", 1},
      {true, "name", "NAME", 0},
      {true, "name", "name", 1},
  };
  for (const Case& lCase : lCases) {
    KSortedStringMap lMap(4);
    // Set while the map is empty, since the same rule decides where Add places a key and how Find
    // compares it.
    lMap.SetCaseSensitive(lCase.mCaseSensitive);
    lMap.Add("alpha", 2);
    lMap.Add(lCase.mStored, 1);
    lMap.Add("zulu", 3);
    EXPECT_EQ(lMap.Find(lCase.mLooked), lCase.mExpected)
        << lCase.mStored << " / " << lCase.mLooked;
  }
}

TEST(KSortedStringMap, CopiesKeysAndOrdersThem) {
  KSortedStringMap lMap(2);
  std::string lKey = "beta";
  lMap.Add(lKey.c_str(), 2);
  // Same length as "beta", so the old buffer is most likely reused and a map that stored only the
  // pointer would now show the x's.
  lKey = "xxxx";  // the map holds its own copy
  lMap.Add("Alpha", 1);
  lMap.Add("gamma", 3);
  const char* lText = nullptr;
  EXPECT_EQ(lMap.GetAt(0, &lText), 1u);
  EXPECT_STREQ(lText, "Alpha");
  EXPECT_EQ(lMap.GetAt(1, &lText), 2u);
  EXPECT_STREQ(lText, "beta");
  // A null key is refused with 0 and looks up as absent, and neither call alters the map.
  EXPECT_EQ(lMap.Add(nullptr, 5), 0);
  EXPECT_EQ(lMap.Find(nullptr), 0u);
  EXPECT_EQ(lMap.GetCount(), 3);
}

TEST(KSortedStringMap, RemoveAndValueReferences) {
  KSortedStringMap lMap(4);
  lMap.Add("one", 1);
  lMap.Add("zero", 0);
  lMap.Add("two", 2);

  EXPECT_FALSE(lMap.Remove("zero"));  // a zero value counts as absent
  EXPECT_EQ(lMap.GetCount(), 3);
  EXPECT_FALSE(lMap.Remove("none"));

  int lIndex = -1;
  // The keys sort as one, two, zero, so this gives index 1, and the reference reaches the value
  // inside that pair. Changing a value leaves the key order intact.
  lMap.Find("two", &lIndex);
  uintptr_t* lValue = lMap.GetValueRefAt(lIndex);
  ASSERT_NE(lValue, nullptr);
  *lValue = 22;
  EXPECT_EQ(lMap.Find("two"), 22u);
  EXPECT_EQ(lMap.GetValueRefAt(3), nullptr);
  EXPECT_EQ(lMap.GetValueRefAt(-1), nullptr);

  EXPECT_TRUE(lMap.Remove("one"));
  EXPECT_EQ(lMap.GetCount(), 2);
  EXPECT_EQ(lMap.Find("one"), 0u);
  // Two pairs are left, two and zero, so index 2 is out of range. Removing index 0 then takes
  // "two" and leaves "zero".
  EXPECT_FALSE(lMap.RemoveAt(2));
  EXPECT_TRUE(lMap.RemoveAt(0));
  const char* lText = nullptr;
  lMap.GetAt(0, &lText);
  EXPECT_STREQ(lText, "zero");
  lMap.Clear();
  EXPECT_EQ(lMap.GetCount(), 0);
  EXPECT_EQ(lMap.Add("again", 4), 1);
}

TEST(KSortedStringMap, RemoveIfValueKeepsTheOthersInOrder) {
  KSortedStringMap lMap(3);
  const char* lNames[] = {"e", "a", "d", "b", "c", "a"};
  const uintptr_t lValues[] = {5, 1, 4, 2, 3, 6};
  // In key order, with newer equal keys first, the values run 6, 1, 2, 3, 4, 5. Dropping the odd
  // ones leaves 6, 2, 4 under a, b, d.
  for (int i = 0; i < 6; ++i) lMap.Add(lNames[i], lValues[i]);
  // Odd values go; the removed pairs' key copies are released (the leak
  // checker sees any that are not).
  EXPECT_EQ(lMap.RemoveIfValue([](uintptr_t pValue) { return pValue % 2 == 1; }), 3);
  ASSERT_EQ(lMap.GetCount(), 3);
  std::string lOrder;
  for (int i = 0; i < lMap.GetCount(); ++i) {
    const char* lText = nullptr;
    const uintptr_t lValue = lMap.GetAt(i, &lText);
    lOrder += std::to_string(lValue) + lText;
  }
  EXPECT_EQ(lOrder, "6a2b4d");
  EXPECT_EQ(lMap.Find("d"), 4u);
  EXPECT_EQ(lMap.Find("e"), 0u);
  EXPECT_EQ(lMap.RemoveIfValue([](uintptr_t) { return false; }), 0);
  EXPECT_EQ(lMap.RemoveIfValue([](uintptr_t) { return true; }), 3);
  EXPECT_EQ(lMap.GetCount(), 0);
}

// Many keys added out of order, in both comparison modes: the pairs stay in
// key order, every key is found at its own index, absent keys are not, and a
// key equal to one already there (by the map's rule) is found first.
TEST(KSortedStringMap, FindsEveryKeyAndTheNewestOfEqualOnes) {
  for (bool lCaseSensitive : {false, true}) {
    KSortedStringMap lMap(3);
    lMap.SetCaseSensitive(lCaseSensitive);
    const int lCount = 41;
    for (int i = 0; i < lCount; ++i) {
      // 17 and 41 share no factor, so the steps 0, 17, 34, 10 and so on visit each number below 41
      // exactly once, out of order. The value stored is one more than the number, because a 0 for
      // the first key would read as absent.
      const int lKey = (i * 17) % lCount;
      ASSERT_EQ(lMap.Add(("Model::n" + std::to_string(lKey)).c_str(), lKey + 1), 1);
    }
    ASSERT_EQ(lMap.GetCount(), lCount);
    for (int i = 1; i < lCount; ++i) {
      const char* lBefore = nullptr;
      const char* lAfter = nullptr;
      lMap.GetAt(i - 1, &lBefore);
      lMap.GetAt(i, &lAfter);
      // Plain string order fits both modes, as these keys differ only in their digits. It is text
      // order, so n10 comes before n2.
      EXPECT_LT(std::string(lBefore), std::string(lAfter)) << i;
    }
    for (int lKey = 0; lKey < lCount; ++lKey) {
      const std::string lName = "Model::n" + std::to_string(lKey);
      int lIndex = -1;
      EXPECT_EQ(lMap.Find(lName.c_str(), &lIndex), static_cast<uintptr_t>(lKey + 1)) << lName;
      const char* lText = nullptr;
      lMap.GetAt(lIndex, &lText);
      EXPECT_STREQ(lText, lName.c_str());
    }
    // Near misses: the empty key, bare prefixes, the first number not added, and an existing key
    // with a blank after it.
    for (const char* lAbsent : {"", "Model::", "Model::n41", "Model::n0 ", "Model::n"}) {
      int lIndex = 7;
      EXPECT_EQ(lMap.Find(lAbsent, &lIndex), 0u) << lAbsent;
      EXPECT_EQ(lIndex, -1) << lAbsent;
    }
    EXPECT_EQ(lMap.Find("MODEL::N7"), lCaseSensitive ? 0u : 8u);
    // Adds a key equal to n7 under the current rule, in other letters when case is ignored. It
    // must go in front of the older pair, whose value is 8.
    lMap.Add(lCaseSensitive ? "Model::n7" : "MODEL::N7", 100);
    int lIndex = -1;
    EXPECT_EQ(lMap.Find("Model::n7", &lIndex), 100u) << lCaseSensitive;
    EXPECT_EQ(lMap.GetAt(lIndex + 1), 8u) << "the older pair follows";
    EXPECT_TRUE(lMap.RemoveAt(lIndex));
    EXPECT_EQ(lMap.Find("Model::n7"), 8u);
  }
}

namespace {
// "value:key" of every pair, in the map's order.
std::string Listing(KSortedStringMap& pMap) {
  std::string lListing;
  for (int i = 0; i < pMap.GetCount(); ++i) {
    const char* lText = nullptr;
    const uintptr_t lValue = pMap.GetAt(i, &lText);
    lListing += std::to_string(lValue) + ":" + lText + " ";
  }
  return lListing;
}

// Refuses the scratch for four appended pairs.
void* FailingMalloc(size_t pSize) {
  // Only a request of exactly four pairs, each two pointer-sized words, is refused; other sizes
  // still succeed.
  return pSize == 2 * sizeof(uintptr_t) * 4 ? nullptr : std::malloc(pSize);
}
}  // namespace

// Runs of Append between look-ups, Add and removals mixed in, end in the
// order the same calls made with Add give: equal keys newest first, in both
// comparison modes, also when the placing cannot get its scratch memory.
TEST(KSortedStringMap, AppendedRunsOrderAsAdd) {
  const char* const kKeys[] = {"b", "a", "B", "c", "a", "b", "A", "a", "d", "c"};
  for (bool lCaseSensitive : {false, true}) {
    for (bool lFailScratch : {false, true}) {
      KSortedStringMap lAdded(3);
      KSortedStringMap lAppended(3);
      lAdded.SetCaseSensitive(lCaseSensitive);
      lAppended.SetCaseSensitive(lCaseSensitive);
      // Every call gets its own value, so the final listing shows which of several equal keys came
      // first.
      uintptr_t lValue = 1;
      // Appended runs: 4 keys, a look-up, 4 keys placed by an Add, 2 keys.
      for (int i = 0; i < 4; ++i, ++lValue) {
        lAdded.Add(kKeys[i], lValue);
        lAppended.Append(kKeys[i], lValue);
      }
      if (lFailScratch) KSetAllocationHooks(&FailingMalloc, nullptr, nullptr, nullptr);
      // The look-up forces the four appended pairs into place, and with the hook set this happens
      // without scratch memory. Both maps must answer 2, from the only "a" added so far.
      EXPECT_EQ(lAppended.Find("a"), lAdded.Find("a"));
      KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
      for (int i = 4; i < 8; ++i, ++lValue) {
        lAdded.Add(kKeys[i], lValue);
        lAppended.Append(kKeys[i], lValue);
      }
      // The four waiting pairs have to be placed before this key goes in, or 99 would not end up
      // ahead of the older equal ones.
      lAdded.Add("a", 99);
      lAppended.Add("a", 99);
      for (int i = 8; i < 10; ++i, ++lValue) {
        lAdded.Add(kKeys[i], lValue);
        lAppended.Append(kKeys[i], lValue);
      }
      lAdded.Append("e", 50);
      lAppended.Append("e", 50);
      // The last appended pairs have had no look-up since, so the removal has to cope with a run
      // that may still be waiting.
      EXPECT_EQ(lAdded.RemoveIfValue([](uintptr_t pValue) { return pValue == 3; }), 1);
      EXPECT_EQ(lAppended.RemoveIfValue([](uintptr_t pValue) { return pValue == 3; }), 1);
      // When case is ignored, the values should read 99, 8, 7, 5, 2 for a, then 6, 1 for b, 10, 4
      // for c, 9 for d and 50 for e. The 3 is gone.
      EXPECT_EQ(Listing(lAppended), Listing(lAdded)) << lCaseSensitive << lFailScratch;
    }
  }
}
