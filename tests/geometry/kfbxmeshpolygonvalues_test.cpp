// Polygons made whole from corner values as files store them, against the
// same mesh built a polygon and a corner at a time.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometrytest.h"

using namespace zevude_2006_11_1;

namespace {

// What the mesh was before the values: its control points, polygons built
// one by one, and layer 0's materials and diffuse textures (indexed by
// polygon when asked, with index arrays of the given length).
struct Start {
  // Points are numbered from 0, so the default admits indices 0 to 3. An end marker stores -(index
  // + 1), which makes -1 to -4 valid and -5 the first marker past the points.
  int mPoints = 4;
  std::vector<std::vector<int>> mPolygons;
  bool mByPolygon = false;
  // Both lengths are read only when mByPolygon is set, and they need not match the number of
  // polygons.
  int mMaterialIndices = 0;
  int mTextureIndices = 0;
};

struct Case {
  const char* mName;
  Start mStart;
  std::vector<int> mValues;
  std::vector<int> mGroups;
  bool mWithGroups;
  // Equals the position of the first value whose decoded index is not below the point count, or
  // the whole list's size when there is none. With 4 points, {0, 1, -3, 2, 5, 1, -1} gives 4,
  // because the 5 sits at position 4.
  int mTaken;  // values taken
  int mOtherGroup = -1;  // the group of polygons past the list
};

// Builds two meshes from one Start, feeds the same values to one through AddOneByOne and to the
// other through AddWhole, then compares them. The one-by-one path defines the expected result,
// including what is left behind when a bad index stops the reading.
class KFbxMeshPolygonValuesTest : public test::GeometryManagerTest {
 protected:
  KFbxMesh* Prepare(const Start& pStart) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    if (!lMesh) return nullptr;
    lMesh->InitControlPoints(pStart.mPoints);
    for (const std::vector<int>& lPolygon : pStart.mPolygons) {
      lMesh->BeginPolygon();
      for (int lCorner : lPolygon) lMesh->AddPolygon(lCorner);
    }
    // The entries are appended after the starting polygons exist, so a case can ask for more or
    // fewer of them than there are polygons. They count up from 100, which tells them apart from
    // the -1 that later BeginPolygon calls pass.
    if (pStart.mByPolygon) {
      lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
      lMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
      KTypedArray<int32_t>* lLists[] = {lMesh->GetMaterialIndices(), lMesh->GetTextureIndices()};
      const int lCounts[] = {pStart.mMaterialIndices, pStart.mTextureIndices};
      for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < lCounts[k]; ++i) lLists[k]->Add(100 + i);
      }
    }
    return lMesh;
  }

  // The values added one call at a time, as a reader without the bulk path
  // does: a polygon begun before the first value and after each end marker
  // that is not the last value. The values taken.
  static int AddOneByOne(KFbxMesh& pMesh, const std::vector<int>& pValues,
                         const std::vector<int>* pGroups, int pOtherGroup) {
    const int lPoints = pMesh.GetControlPointsCount();
    const int lCount = static_cast<int>(pValues.size());
    int lPolygon = 0;
    // Captures lPolygon by reference, so the counter has to be raised before the call that begins
    // the next polygon. Polygons beyond the list, or with no list, get pOtherGroup.
    auto lGroup = [&]() {
      return pGroups && lPolygon < static_cast<int>(pGroups->size()) ? (*pGroups)[lPolygon]
                                                                     : pOtherGroup;
    };
    // The first polygon is begun before any value is checked, so a bad first value takes 0 values
    // yet still leaves an empty polygon in the mesh. An empty list begins none.
    if (lCount > 0) pMesh.BeginPolygon(-1, -1, lGroup(), true);
    for (int i = 0; i < lCount; ++i) {
      const int lValue = pValues[i];
      // Adding 1 before negating keeps INT_MIN in range: it becomes INT_MAX, whereas negating it
      // first would overflow. For example, -4 decodes to 3.
      const int lIndex = lValue >= 0 ? lValue : -(lValue + 1);
      // The position of the bad value is also the number of values taken before it. The polygon in
      // progress stays as it is, with whatever corners it already has.
      if (lIndex >= lPoints) return i;
      pMesh.AddPolygon(lIndex);
      // A marker that is the last value begins nothing, so no empty polygon trails the list. In
      // {0, 1, -3, 7, 1} the second polygon is begun after -3, then 7 is refused, leaving that
      // polygon empty and 3 values taken.
      if (lValue < 0 && i + 1 < lCount) {
        ++lPolygon;
        pMesh.BeginPolygon(-1, -1, lGroup(), true);
      }
    }
    return lCount;
  }

  // The callback copies from the start of pValues whenever it is called, so it suits a single
  // request for the list. A missing group list is passed as null with length 0.
  static int AddWhole(KFbxMesh& pMesh, const std::vector<int>& pValues,
                      const std::vector<int>* pGroups, int pOtherGroup) {
    return pMesh.AddPolygonsFromValues(
        static_cast<int>(pValues.size()),
        [&pValues](int32_t* pTarget, int pCount) {
          for (int i = 0; i < pCount; ++i) pTarget[i] = pValues[i];
        },
        pGroups ? pGroups->data() : nullptr, pGroups ? static_cast<int>(pGroups->size()) : 0,
        pOtherGroup);
  }

  // A null array yields the single value -999, so a missing array does not compare equal to one
  // that exists but is empty.
  static std::vector<int> Indices(const KTypedArray<int32_t>* pArray) {
    std::vector<int> lValues;
    if (!pArray) return {-999};
    for (int i = 0; i < pArray->GetCount(); ++i) lValues.push_back(pArray->GetAt(i));
    return lValues;
  }

  static void ExpectSame(const KFbxMesh& pExpected, const KFbxMesh& pActual) {
    // The counts are asserted first because the loops below index both meshes by the expected
    // mesh's sizes. A mismatch returns from here before anything is read out of range.
    ASSERT_EQ(pActual.GetPolygonCount(), pExpected.GetPolygonCount());
    ASSERT_EQ(pActual.GetPolygonVertexCount(), pExpected.GetPolygonVertexCount());
    for (int p = 0; p < pExpected.GetPolygonCount(); ++p) {
      SCOPED_TRACE(p);
      ASSERT_EQ(pActual.GetPolygonSize(p), pExpected.GetPolygonSize(p));
      EXPECT_EQ(pActual.GetPolygonGroup(p), pExpected.GetPolygonGroup(p));
      for (int c = 0; c < pExpected.GetPolygonSize(p); ++c) {
        EXPECT_EQ(pActual.GetPolygonVertex(p, c), pExpected.GetPolygonVertex(p, c));
      }
    }
    for (int i = 0; i < pExpected.GetPolygonVertexCount(); ++i) {
      EXPECT_EQ(pActual.GetPolygonVertices()[i], pExpected.GetPolygonVertices()[i]);
    }
    ASSERT_EQ(pActual.GetLayerCount(), pExpected.GetLayerCount());
    // Without layers there is no layer 0 to ask for materials or textures.
    if (pExpected.GetLayerCount() == 0) return;
    EXPECT_EQ(pActual.GetLayer(0)->GetMaterials() != nullptr,
              pExpected.GetLayer(0)->GetMaterials() != nullptr);
    EXPECT_EQ(pActual.GetLayer(0)->GetDiffuseTextures() != nullptr,
              pExpected.GetLayer(0)->GetDiffuseTextures() != nullptr);
    EXPECT_EQ(Indices(pActual.GetMaterialIndices()), Indices(pExpected.GetMaterialIndices()));
    EXPECT_EQ(Indices(pActual.GetTextureIndices()), Indices(pExpected.GetTextureIndices()));
  }

  void Check(const Case& pCase) {
    SCOPED_TRACE(pCase.mName);
    KFbxMesh* lExpected = Prepare(pCase.mStart);
    KFbxMesh* lActual = Prepare(pCase.mStart);
    ASSERT_NE(lExpected, nullptr);
    ASSERT_NE(lActual, nullptr);
    const std::vector<int>* lGroups = pCase.mWithGroups ? &pCase.mGroups : nullptr;
    // Both counts are held against the number written in the case, so an error shared by the two
    // paths would still show. A failed assertion in ExpectSame returns from that helper alone, and
    // the meshes are still destroyed.
    EXPECT_EQ(AddOneByOne(*lExpected, pCase.mValues, lGroups, pCase.mOtherGroup), pCase.mTaken);
    EXPECT_EQ(AddWhole(*lActual, pCase.mValues, lGroups, pCase.mOtherGroup), pCase.mTaken);
    ExpectSame(*lExpected, *lActual);
    lExpected->Destroy();
    lActual->Destroy();
  }
};

TEST_F(KFbxMeshPolygonValuesTest, SameMeshAsOnePolygonAndCornerAtATime) {
  const Start kBare;
  const Start kEarlier{4, {{0, 1, 2}, {2, 3}}, false, 0, 0};
  const Start kIndexed{4, {{0, 1, 2}, {2, 3}}, true, 2, 2};
  // Five entries for one polygon, while kShortIndices below has one entry for three. They cover
  // index arrays that are out of step with the polygons before the new ones arrive.
  const Start kLongIndices{4, {{0, 1, 2}}, true, 5, 0};
  const Start kShortIndices{4, {{0, 1, 2}, {1, 2, 3}, {0, 3}}, true, 1, 0};
  const Start kNoPoints{0, {}, false, 0, 0};
  // In the first case 0, 1, 2, -4 becomes the corners 0, 1, 2, 3 and 1, 2, 3, -1 becomes 1, 2, 3,
  // 0. In "group 0 past the list" the three polygons get groups 4, 0 and 0.
  const std::vector<Case> lCases = {
      {"quads", kBare, {0, 1, 2, -4, 1, 2, 3, -1}, {}, false, 8},
      {"last polygon without its end marker", kBare, {0, 1, -3, 1, 2}, {}, false, 5},
      {"one open polygon", kBare, {0, 1, 2, 3}, {}, false, 4},
      {"no values", kBare, {}, {}, false, 0},
      {"no values after polygons", kIndexed, {}, {}, false, 0},
      {"end markers only", kBare, {-1, -2, -3}, {}, false, 3},
      {"first value past the points", kBare, {9, 0, -2}, {}, false, 0},
      {"index past the points inside a polygon", kBare, {0, 1, -3, 2, 5, 1, -1}, {}, false, 4},
      {"end marker past the points", kBare, {0, 1, -9}, {}, false, 2},
      {"index past the points after an end marker", kBare, {0, 1, -3, 7, 1}, {}, false, 3},
      {"index equal to the point count", kBare, {0, 4, -2}, {}, false, 1},
      {"smallest int", kBare, {0, 1, INT_MIN}, {}, false, 2},
      {"largest int", kBare, {0, INT_MAX, -1}, {}, false, 1},
      {"no control points", kNoPoints, {0, 1, -3}, {}, false, 0},
      {"groups, fewer than polygons", kBare, {0, 1, -3, 1, 2, -4, 3, -1}, {7, 8}, true, 8},
      {"groups, more than polygons", kBare, {0, 1, -3, 2}, {5, 6, 7, 8}, true, 4},
      {"groups with a bad index", kBare, {0, 1, -3, 2, 9}, {5, 6}, true, 4},
      {"group 0 past the list", kBare, {0, 1, -3, 1, 2, -4, 3}, {4}, true, 7, 0},
      {"group 0 for all", kBare, {0, -2, 1, -3}, {}, true, 4, 0},
      {"after earlier polygons", kEarlier, {3, 2, -2, 0, 1}, {}, false, 5},
      {"materials and textures by polygon", kIndexed, {0, 1, -3, 1, 2, -4, 3}, {}, false, 7},
      {"by polygon, bad index", kIndexed, {0, 1, -3, 1, 6}, {}, false, 4},
      {"by polygon, index array longer", kLongIndices, {0, 1, -3, 2, -4}, {}, false, 5},
      {"by polygon, index array shorter", kShortIndices, {0, -2, 3}, {}, false, 3},
      // End markers looked for eight values at a time, then one by one.
      {"end marker as the eighth value", kBare, {0, 1, 2, 3, 0, 1, 2, -4}, {}, false, 8},
      {"end markers either side of the eighth", kBare,
       {0, 1, 2, 3, 0, 1, -3, 2, -4, 1, 2, -3, 0, 1, 2, 3, -2}, {}, false, 17},
      {"end marker at every value past eight", kBare, {-1, -2, -3, -4, -1, -2, -3, -4, -1, -2},
       {9}, true, 10},
      {"sixteen values without an end marker", kBare,
       {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}, {}, false, 16},
      {"bad index in the second eight", kBare,
       {0, 1, -3, 0, 1, 2, -4, 0, 1, 2, -3, 0, 9, 1, -2, 3, -1}, {}, false, 12},
      {"bad index right after the first eight", kBare,
       {0, 1, -3, 0, 1, 2, 3, -4, -5, 1, -2}, {}, false, 8},
      // Indices checked eight at a time before the polygons are made.
      {"largest int among the first eight", kBare, {0, 1, 2, INT_MAX, -1, 0, 1, -3}, {}, false,
       3},
      {"smallest int as the eighth value", kBare, {0, 1, 2, 3, 0, 1, 2, INT_MIN, 0, -2}, {},
       false, 7},
      {"end marker of the point count as the eighth value", kBare, {0, 1, 2, 3, 0, 1, 2, -5}, {},
       false, 7},
      {"no control points, more than eight values", kNoPoints, {0, 1, 2, 3, 0, 1, 2, -4, 0}, {},
       false, 0},
      {"end markers only, three eights and one", kBare,
       {-1, -2, -3, -4, -1, -2, -3, -4, -1, -2, -3, -4, -1, -2, -3, -4, -1, -2, -3, -4, -1, -2, -3,
        -4, -2},
       {}, false, 25},
  };
  for (const Case& lCase : lCases) Check(lCase);
}

// Many polygons of random sizes (more values than any piece a reader might
// read at once), with and without a bad index late in the list.
TEST_F(KFbxMeshPolygonValuesTest, LargeListsMatchWithAndWithoutABadIndex) {
  // The fixed seed repeats the same list on each run, so a failure can be reproduced.
  std::mt19937 lRandom(20061101);
  const int kPoints = 500;
  std::vector<int> lValues;
  std::vector<int> lGroups;
  while (lValues.size() < 20000) {
    const int lSize = 1 + static_cast<int>(lRandom() % 6);
    for (int c = 0; c < lSize; ++c) {
      const int lIndex = static_cast<int>(lRandom() % kPoints);
      // The last corner of each polygon is stored as its end marker. A polygon of size 1 is
      // therefore a lone negative value.
      lValues.push_back(c + 1 == lSize ? -lIndex - 1 : lIndex);
    }
    lGroups.push_back(static_cast<int>(lRandom() % 4));
  }
  const Start kStart{kPoints, {}, false, 0, 0};
  Check({"whole", kStart, lValues, lGroups, true, static_cast<int>(lValues.size())});
  std::vector<int> lBad = lValues;
  // With 500 points this is -501, which decodes to 500, the first index past the end. The values
  // before it are all in range, so both paths must stop at exactly 15001.
  lBad[15001] = -kPoints - 1;
  Check({"bad late", kStart, lBad, lGroups, true, 15001});
}

}  // namespace
