// Weighted mappings, weighted maps and the zig-zag triangulation.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/mesh/kfbxgeometryweightedmap.h"
#include "geometry/mesh/kfbxweightedmapping.h"
#include "geometrytest.h"

using namespace zevude_2006_11_1;

namespace {

// Checks the two-sided relation table, the weighted map that can hold one, and the zig-zag
// triangulation. A relation added from side 0 to side 1 also appears as a mirror on side 1, so the
// tests change weights through one side and read them back through both. Later cases cover sums of
// zero, indices out of range, exact triangle order, and a new map with its clone.
TEST(KFbxWeightedMapping, NewMappingsHaveEmptyElements) {
  KFbxWeightedMapping lMapping(2, 3);
  EXPECT_EQ(lMapping.GetElementCount(0), 2);
  EXPECT_EQ(lMapping.GetElementCount(1), 3);
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(lMapping.GetRelationCount(1, e), 0);
    EXPECT_EQ(lMapping.GetRelationSum(1, e, false), 0.0);
    EXPECT_EQ(lMapping.GetRelationIndex(1, e, 0), -1);
  }
  lMapping.Reset(0, 0);
  EXPECT_EQ(lMapping.GetElementCount(0), 0);
  EXPECT_EQ(lMapping.GetElementCount(1), 0);
}

// Weights 2 and 6 on element 0 sum to 8, so they become 0.25 and 0.75. Side 0 alone is normalized,
// yet the mirrors on side 1 have to carry the new weights too, or the two sides would disagree.
TEST(KFbxWeightedMapping, NormalizeGivesMirrorsTheSameWeights) {
  KFbxWeightedMapping lMapping(2, 3);
  lMapping.AddRelation(0, 1, 2.0);
  lMapping.AddRelation(0, 2, 6.0);
  lMapping.Normalize(0, false);
  ASSERT_EQ(lMapping.GetRelationCount(0, 0), 2);
  EXPECT_EQ(lMapping.GetRelation(0, 0, 0).mWeight, 0.25);
  EXPECT_EQ(lMapping.GetRelation(0, 0, 1).mWeight, 0.75);
  ASSERT_EQ(lMapping.GetRelationCount(1, 1), 1);
  EXPECT_EQ(lMapping.GetRelation(1, 1, 0).mIndex, 0);
  EXPECT_EQ(lMapping.GetRelation(1, 1, 0).mWeight, 0.25);
  EXPECT_EQ(lMapping.GetRelation(1, 2, 0).mWeight, 0.75);
}

TEST(KFbxWeightedMapping, SignedAndAbsoluteSums) {
  struct Case {
    bool mAbsolute;
    double mSum, mFirst, mSecond;
  };
  // With -1 and 3 the signed sum is 2, giving -0.5 and 1.5. The absolute sum is 4 and the weights
  // lose their sign as well: -1 becomes 0.25, not -0.25.
  const Case kCases[] = {{false, 2.0, -0.5, 1.5}, {true, 4.0, 0.25, 0.75}};
  for (const Case& lCase : kCases) {
    KFbxWeightedMapping lMapping(1, 2);
    lMapping.AddRelation(0, 0, -1.0);
    lMapping.AddRelation(0, 1, 3.0);
    EXPECT_EQ(lMapping.GetRelationSum(0, 0, lCase.mAbsolute), lCase.mSum);
    lMapping.Normalize(0, lCase.mAbsolute);
    EXPECT_EQ(lMapping.GetRelation(0, 0, 0).mWeight, lCase.mFirst);
    EXPECT_EQ(lMapping.GetRelation(0, 0, 1).mWeight, lCase.mSecond);
    EXPECT_EQ(lMapping.GetRelation(1, 1, 0).mWeight, lCase.mSecond);
  }
}

TEST(KFbxWeightedMapping, ZeroSumsAndFirstMatches) {
  KFbxWeightedMapping lMapping(1, 2);
  lMapping.AddRelation(0, 1, 2.0);
  lMapping.AddRelation(0, 1, -2.0);
  lMapping.AddRelation(0, 0, 0.0);
  // Target 1 sits at positions 0 and 1, and the lookup returns the first; target 0 was added last,
  // at position 2.
  EXPECT_EQ(lMapping.GetRelationIndex(0, 0, 1), 0);
  EXPECT_EQ(lMapping.GetRelationIndex(0, 0, 0), 2);
  // The weights 2, -2 and 0 sum to zero; the expected result is zero weights rather than a
  // division by zero.
  lMapping.Normalize(0, false);
  // The pair added twice keeps one mirror per relation.
  for (int p = 0; p < 3; ++p) EXPECT_EQ(lMapping.GetRelation(0, 0, p).mWeight, 0.0);
  EXPECT_EQ(lMapping.GetRelation(1, 1, 0).mWeight, 0.0);
  EXPECT_EQ(lMapping.GetRelation(1, 1, 1).mWeight, 0.0);
}

TEST(KFbxWeightedMapping, OutOfRangeIsRefused) {
  KFbxWeightedMapping lMapping(1, 1);
  lMapping.AddRelation(0, 5, 1.0);
  lMapping.AddRelation(-1, 0, 1.0);
  EXPECT_EQ(lMapping.GetRelationCount(0, 0), 0);
  EXPECT_EQ(lMapping.GetRelationCount(1, 0), 0);
  EXPECT_EQ(lMapping.GetElementCount(2), 0);
  EXPECT_EQ(lMapping.GetRelationCount(0, 9), 0);
  EXPECT_EQ(lMapping.GetRelationIndex(-1, 0, 0), -1);
  EXPECT_EQ(lMapping.GetRelationSum(0, 1, true), 0.0);
  EXPECT_EQ(lMapping.GetRelation(0, 0, 0).mIndex, -1);
  lMapping.GetRelation(7, 0, 0).mWeight = 3.0;  // a scratch record, no element
  lMapping.Normalize(3, false);
  EXPECT_EQ(lMapping.GetRelationCount(0, 0), 0);
}

TEST(KFbxWeightedMapping, ZigZagTriangles) {
  const std::vector<std::vector<int>> kExpected = {
      {0, 1, 2, 2, 3, 0},
      {0, 1, 2, 2, 3, 0, 0, 3, 4},
      {0, 1, 2, 2, 3, 0, 0, 3, 5, 3, 4, 5},
      {0, 1, 2, 2, 3, 0, 0, 3, 6, 3, 4, 6, 6, 4, 5},
      {0, 1, 2, 2, 3, 0, 0, 3, 7, 3, 4, 7, 7, 4, 6, 4, 5, 6},
  };
  for (int n = 4; n <= 8; ++n) {
    // A polygon of n corners gives n - 2 triangles, so the buffer must hold 3 * (n - 2) indices.
    // After 0 1 2 and 2 3 0 the diagonal moves on from alternate ends: for n = 8 it runs 3-7, 4-7,
    // 4-6.
    std::vector<int> lOut(3 * (n - 2), -1);
    EXPECT_EQ(BuildZigZagTriangles(lOut.data(), n), 3 * (n - 2)) << n;
    EXPECT_EQ(lOut, kExpected[n - 4]) << n;
  }
  int lTriangle[3];
  EXPECT_EQ(BuildZigzagTriangles(lTriangle, 3), 3);
  EXPECT_EQ(lTriangle[2], 2);
  EXPECT_EQ(BuildZigZagTriangles(lTriangle, 2), 0);
}

using KFbxGeometryWeightedMapTest = test::GeometryManagerTest;

TEST_F(KFbxGeometryWeightedMapTest, NewMapsHoldNoMapping) {
  KFbxGeometryWeightedMap* lMap = KFbxGeometryWeightedMap::Create(mManager, "map");
  ASSERT_NE(lMap, nullptr);
  EXPECT_EQ(lMap->GetValues(), nullptr);
  EXPECT_EQ(lMap->GetObjectTypeCode(), 16);
  // Clone answers null for 0 and a new map for 2; the clone keeps the name and likewise starts
  // without a mapping.
  EXPECT_EQ(lMap->Clone(0), nullptr);
  KFbxGeometryWeightedMap* lClone = static_cast<KFbxGeometryWeightedMap*>(lMap->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "map");
  EXPECT_EQ(lClone->GetValues(), nullptr);
  lMap->Destroy();  // nothing to delete
}

}  // namespace
