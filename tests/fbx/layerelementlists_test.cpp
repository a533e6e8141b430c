// The small pieces the layer-element reading rests on: the range check of
// index arrays and the lists of read elements.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "fbx/internal/kfbxlayerelementlists.h"

namespace zevude_2006_11_1 {
namespace {

TEST(LayerElementLists, AllInRangeFindsAnyValueOutside) {
  struct Case {
    std::vector<int32_t> mValues;
    int32_t mLowest;
    int32_t mEnd;
    bool mExpected;
  };
  // Long enough arrays that a value outside can sit in any lane of a
  // several-at-a-time loop, and at its tail.
  std::vector<int32_t> lLong(37, 4);
  std::vector<int32_t> lLongLast = lLong;
  lLongLast.back() = 9;
  std::vector<int32_t> lLongLow = lLong;
  lLongLow[17] = -2;
  const Case kCases[] = {
      {{}, 0, 0, true},  // nothing to check
      {{0}, 0, 0, false},
      {{0, 1, 2}, 0, 3, true},
      {{0, 1, 3}, 0, 3, false},
      {{-1, 0, 5}, -1, 6, true},
      {{-1, -2, 5}, -1, 6, false},
      {{INT_MIN}, -1, INT_MAX, false},
      {{INT_MAX - 1, -1}, -1, INT_MAX, true},
      {{INT_MAX}, -1, INT_MAX, false},
      {{5}, 6, 2, false},  // an empty range
      {lLong, 0, 5, true},
      {lLongLast, 0, 5, false},
      {lLongLow, -1, 5, false},
  };
  for (const Case& lCase : kCases) {
    EXPECT_EQ(fbxlayers::AllInRange(lCase.mValues.data(), static_cast<int>(lCase.mValues.size()),
                                    lCase.mLowest, lCase.mEnd),
              lCase.mExpected)
        << "values " << lCase.mValues.size() << ", range [" << lCase.mLowest << ", "
        << lCase.mEnd << ")";
  }
}

TEST(LayerElementLists, ElementListKeepsOrderPastItsFirstFew) {
  // Stand-ins for elements: only their addresses are kept.
  std::vector<KFbxLayerElementUV*> lElements;
  for (int i = 0; i < 6; ++i) lElements.push_back(reinterpret_cast<KFbxLayerElementUV*>(0x100 + 16 * i));
  lElements[3] = nullptr;  // a list may hold null
  for (size_t lCount = 0; lCount <= lElements.size(); ++lCount) {
    fbxlayers::ElementList<KFbxLayerElementUV> lList;
    for (size_t i = 0; i < lCount; ++i) lList.push_back(lElements[i]);
    ASSERT_EQ(lList.size(), lCount);
    EXPECT_EQ(lList.empty(), lCount == 0);
    std::vector<KFbxLayerElementUV*> lSeen(lList.begin(), lList.end());
    EXPECT_EQ(lSeen, std::vector<KFbxLayerElementUV*>(lElements.begin(), lElements.begin() + lCount));
    for (size_t i = 0; i < lCount; ++i) EXPECT_EQ(lList[i], lElements[i]);
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
