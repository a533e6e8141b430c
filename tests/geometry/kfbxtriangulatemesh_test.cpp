// Mesh triangulation: the zig-zag corners, the layer data that follows the
// polygons, materials, and the edge map.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometrytest.h"

using namespace zevude_2006_11_1;

namespace {

// Builds small source meshes whose corner numbers equal their point numbers, so the corner list of
// a triangulated mesh tells directly which source corner each new corner came from.
class KFbxTriangulateMeshTest : public test::GeometryConverterTest {
 protected:

  // A mesh of one polygon per size, corner k of the polygon starting at
  // point p using point p + k; control points enough for every corner.
  KFbxMesh* NewMesh(const std::vector<int>& pSizes) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    int lPoints = 0;
    // No two polygons share a point. NewMesh({3, 4}) has 7 points, and its second polygon uses 3
    // to 6.
    for (int lSize : pSizes) lPoints += lSize;
    lMesh->InitControlPoints(lPoints);
    int lNext = 0;
    for (int lSize : pSizes) {
      lMesh->BeginPolygon();
      for (int k = 0; k < lSize; ++k) lMesh->AddPolygon(lNext++);
    }
    return lMesh;
  }
  // Every polygon vertex's position as an edge, in order.
  static void AddAllEdges(KFbxMesh* pMesh) {
    // An edge is stored as the position of the polygon vertex that starts it, and runs to the next
    // corner of the same polygon. Setting value e for edge e therefore lists each side of each
    // polygon.
    pMesh->SetEdgeCount(pMesh->GetPolygonVertexCount());
    for (int e = 0; e < pMesh->GetEdgeCount(); ++e) pMesh->SetEdgeValue(e, e);
  }
  static std::vector<int> Corners(const KFbxMesh* pMesh) {
    const int* lVertices = pMesh->GetPolygonVertices();
    return std::vector<int>(lVertices, lVertices + pMesh->GetPolygonVertexCount());
  }
  static std::vector<int> Edges(const KFbxMesh* pMesh) {
    std::vector<int> lEdges;
    for (int e = 0; e < pMesh->GetEdgeCount(); ++e) lEdges.push_back(pMesh->GetEdgeValue(e));
    return lEdges;
  }
  KFbxLayer* Layer0(KFbxMesh* pMesh) {
    // A layer is created only when there is none, so repeated calls return the same layer and data
    // can be added to it piece by piece.
    if (pMesh->GetLayerCount() == 0) pMesh->CreateLayer();
    return pMesh->GetLayer(0);
  }
};

TEST_F(KFbxTriangulateMeshTest, TrianglesComeOutUnchanged) {
  KFbxMesh* lMesh = NewMesh({3, 3});
  AddAllEdges(lMesh);
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
  lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  for (int i = 0; i < 6; ++i) lNormals->GetDirectArray().Add(KgeTVector(i, 0, 0, 1));
  Layer0(lMesh)->SetNormals(lNormals);

  KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
  ASSERT_NE(lNew, nullptr);
  EXPECT_STREQ(lNew->GetName(), "");
  EXPECT_EQ(lNew->GetPolygonCount(), 2);
  EXPECT_EQ(Corners(lNew), Corners(lMesh));
  // Triangles have no diagonals, so the edge list must neither grow nor change order.
  EXPECT_EQ(Edges(lNew), Edges(lMesh));
  const KFbxLayerElementNormal* lNewNormals = lNew->GetLayer(0)->GetNormals();
  // The layer element has to be a copy. A shared one would be rewritten whenever a polygon with
  // more corners is split.
  ASSERT_NE(lNewNormals, lNormals);
  ASSERT_EQ(lNewNormals->GetDirectArray().GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lNewNormals->GetDirectArray().GetAt(i)[0], i);
  // The source is not changed.
  EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 6);
  EXPECT_EQ(lMesh->GetPolygonCount(), 2);
}

TEST_F(KFbxTriangulateMeshTest, QuadPentagonAndHexagonCornersDiagonalsAndEdges) {
  // A polygon size with its expected triangle corners and edge positions, both counted from the
  // polygon's own first corner.
  struct Case {
    int mSize;
    std::vector<int> mCorners;
    std::vector<int> mEdges;  // the source edges' new positions, then the diagonals
  };
  // The quad splits into (0, 1, 2) and (2, 3, 0). Its sides start at positions 0, 1, 3 and 4, and
  // the diagonal from 2 to 0 at position 2 is appended, giving 0, 1, 3, 4, 2. Larger polygons go
  // on cutting from alternating ends, which is why side 5 to 0 of the hexagon sits at 8, before 9
  // and 10.
  const Case kCases[] = {
      {4, {0, 1, 2, 2, 3, 0}, {0, 1, 3, 4, 2}},
      {5, {0, 1, 2, 2, 3, 0, 0, 3, 4}, {0, 1, 3, 7, 8, 2, 4}},
      {6, {0, 1, 2, 2, 3, 0, 0, 3, 5, 3, 4, 5}, {0, 1, 3, 9, 10, 8, 2, 4, 7}},
      {7, {0, 1, 2, 2, 3, 0, 0, 3, 6, 3, 4, 6, 6, 4, 5}, {0, 1, 3, 9, 13, 14, 8, 2, 4, 7, 10}},
      {8, {0, 1, 2, 2, 3, 0, 0, 3, 7, 3, 4, 7, 7, 4, 6, 4, 5, 6},
       {0, 1, 3, 9, 15, 16, 14, 8, 2, 4, 7, 10, 13}},
  };
  for (const Case& lCase : kCases) {
    // A triangle in front shifts every new position by 3.
    KFbxMesh* lMesh = NewMesh({3, lCase.mSize});
    AddAllEdges(lMesh);
    KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
    ASSERT_NE(lNew, nullptr);
    // A polygon of n corners gives n - 2 triangles; the 1 is the triangle in front.
    EXPECT_EQ(lNew->GetPolygonCount(), 1 + lCase.mSize - 2);
    std::vector<int> lCorners = Corners(lNew);
    std::vector<int> lExpected = {0, 1, 2};
    for (int c : lCase.mCorners) lExpected.push_back(3 + c);
    EXPECT_EQ(lCorners, lExpected) << lCase.mSize;
    std::vector<int> lEdges = {0, 1, 2};
    // Corners and edge positions both move by 3, since the front triangle takes up three points
    // and three polygon vertices. It adds no diagonal, so the tail of the list belongs to the
    // second polygon.
    for (int e : lCase.mEdges) lEdges.push_back(3 + e);
    EXPECT_EQ(Edges(lNew), lEdges) << lCase.mSize;
    for (int p = 0; p < lNew->GetPolygonCount(); ++p) {
      EXPECT_EQ(lNew->GetPolygonSize(p), 3);
      // No polygon groups were set on the source, so each new polygon reports -1.
      EXPECT_EQ(lNew->GetPolygonGroup(p), -1);
    }
  }
}

// For every polygon size, each source edge k -> k + 1 lands on the one new
// polygon vertex that is corner k followed by corner k + 1 in its triangle,
// and the appended diagonals are exactly the inner edges of the
// triangulation, each once.
TEST_F(KFbxTriangulateMeshTest, EdgeMapMatchesABruteForceSearch) {
  for (int n = 3; n <= 40; ++n) {
    KFbxMesh* lMesh = NewMesh({n});
    AddAllEdges(lMesh);
    KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
    ASSERT_NE(lNew, nullptr);
    const std::vector<int> lCorners = Corners(lNew);
    ASSERT_EQ(static_cast<int>(lCorners.size()), 3 * (n - 2));
    // Gives the corner that follows pVertex in its own triangle. pVertex / 3 * 3 is the triangle's
    // start and the remainder wraps: vertex 5 leads back to 3 and not on to 6.
    auto lNextInTriangle = [&](int pVertex) { return lCorners[pVertex / 3 * 3 + (pVertex % 3 + 1) % 3]; };

    // All n sides plus the n - 3 diagonals of a triangulated polygon: 9 edges for a hexagon.
    ASSERT_EQ(lNew->GetEdgeCount(), n + (n - 3)) << n;
    for (int k = 0; k < n; ++k) {
      std::vector<int> lFound;
      for (int v = 0; v < static_cast<int>(lCorners.size()); ++v) {
        // The direction matters: a side is matched only as k followed by k + 1, so a triangle with
        // reversed winding would not be found. The remainder makes the last side run from n - 1
        // back to 0.
        if (lCorners[v] == k && lNextInTriangle(v) == (k + 1) % n) lFound.push_back(v);
      }
      ASSERT_EQ(lFound.size(), 1u) << n << " " << k;
      // Source edge k keeps its index k and only its value changes, so data stored per edge still
      // lines up.
      EXPECT_EQ(lNew->GetEdgeValue(k), lFound[0]) << n << " " << k;
    }
    std::set<std::pair<int, int>> lInner;
    for (int v = 0; v < static_cast<int>(lCorners.size()); ++v) {
      const int a = lCorners[v];
      const int b = lNextInTriangle(v);
      // What is not a side is an inner edge. Two triangles share each one and walk it in opposite
      // directions, so ordering the pair by size makes both land on the same entry of the set.
      if ((a + 1) % n != b && (b + 1) % n != a) lInner.insert({std::min(a, b), std::max(a, b)});
    }
    EXPECT_EQ(static_cast<int>(lInner.size()), n - 3) << n;
    std::set<std::pair<int, int>> lDiagonals;
    for (int e = n; e < lNew->GetEdgeCount(); ++e) {
      const int v = lNew->GetEdgeValue(e);
      // Must hold before the lookups below, which would read in front of lCorners for an edge of
      // -1.
      ASSERT_GE(v, 0);
      const int a = lCorners[v];
      const int b = lNextInTriangle(v);
      lDiagonals.insert({std::min(a, b), std::max(a, b)});
    }
    // The sets are equal and hold n - 3 pairs, and exactly n - 3 edges were appended, so none of
    // them can be a repeat.
    EXPECT_EQ(lDiagonals, lInner) << n;
    // Every triangle keeps the polygon's winding: a rotation of an
    // increasing triple.
    for (size_t t = 0; t < lCorners.size(); t += 3) {
      // Zig-zag triangles need not start at their lowest corner. (2, 3, 0) passes by the third
      // test, as 0 < 2 < 3, and (6, 4, 5) by the second, as 4 < 5 < 6. A flipped triangle such as
      // (0, 2, 1) fails all three.
      const int a = lCorners[t], b = lCorners[t + 1], c = lCorners[t + 2];
      EXPECT_TRUE((a < b && b < c) || (b < c && c < a) || (c < a && a < b)) << n << " " << t;
    }
  }
}

TEST_F(KFbxTriangulateMeshTest, ByPolygonEntriesAreRepeatedAndCornerEntriesFollowCorners) {
  // A quad and a hexagon.
  KFbxMesh* lMesh = NewMesh({4, 6});
  KFbxLayer* lLayer = Layer0(lMesh);
  KFbxLayerElementPolygonGroup* lGroups = mManager->CreateLayerElementPolygonGroup("");
  lGroups->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  // With eINDEX the index array holds the group numbers themselves, so no direct array is filled.
  lGroups->SetReferenceMode(KFbxLayerElement::eINDEX);
  lGroups->GetIndexArray().Add(7);
  lGroups->GetIndexArray().Add(5);
  lLayer->SetPolygonGroups(lGroups);
  KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
  lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  for (int i = 0; i < 10; ++i) {
    lUVs->GetDirectArray().Add(KgeVector2(i, 0));
    // Starting at 100 keeps UV indices distinct from corner numbers, so a result built from the
    // wrong one shows up at once.
    lUVs->GetIndexArray().Add(100 + i);
  }
  lLayer->SetUVs(lUVs);
  KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("");
  lColors->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lColors->GetDirectArray().Add({0.25, 0, 0, 1});
  // The colors are direct and by polygon, so here the values themselves have to be repeated, not
  // indices to them.
  lColors->GetDirectArray().Add({0.75, 0, 0, 1});
  lLayer->SetVertexColors(lColors);
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
  lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 10; ++i) lNormals->GetDirectArray().Add(KgeTVector(0, 0, i, 1));
  lLayer->SetNormals(lNormals);
  // A second layer with by-polygon-vertex emissive UVs, direct.
  const int lSecond = lMesh->CreateLayer();
  KFbxLayerElementUV* lEmissive = mManager->CreateLayerElementUV("");
  lEmissive->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  for (int i = 0; i < 10; ++i) lEmissive->GetDirectArray().Add(KgeVector2(0, i));
  lMesh->GetLayer(lSecond)->SetUVs(lEmissive, KFbxLayerElement::eEMISSIVE_TEXTURES);

  KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
  ASSERT_NE(lNew, nullptr);
  // The quad gives 2 triangles and the hexagon 4, so per-polygon data ends up with 6 entries and
  // per-corner data with 18.
  ASSERT_EQ(lNew->GetPolygonCount(), 2 + 4);
  const KFbxLayer* lNewLayer = lNew->GetLayer(0);
  std::vector<int> lGroupEntries;
  for (int i = 0; i < lNewLayer->GetPolygonGroups()->GetIndexArray().GetCount(); ++i) {
    lGroupEntries.push_back(lNewLayer->GetPolygonGroups()->GetIndexArray().GetAt(i));
  }
  EXPECT_EQ(lGroupEntries, (std::vector<int>{7, 7, 5, 5, 5, 5}));
  std::vector<double> lRed;
  for (int i = 0; i < lNewLayer->GetVertexColors()->GetDirectArray().GetCount(); ++i) {
    lRed.push_back(lNewLayer->GetVertexColors()->GetDirectArray().GetAt(i).red);
  }
  EXPECT_EQ(lRed, (std::vector<double>{0.25, 0.25, 0.75, 0.75, 0.75, 0.75}));

  // UV indices and emissive UVs follow the corners of each triangle.
  const std::vector<int> lCorners = Corners(lNew);
  const KFbxLayerElementUV* lNewUVs = lNewLayer->GetUVs();
  ASSERT_EQ(lNewUVs->GetIndexArray().GetCount(), 18);
  // For indexed UVs only the index array is rebuilt to 18 entries. The direct emissive UVs below
  // have no indices, so their value array has to grow instead.
  EXPECT_EQ(lNewUVs->GetDirectArray().GetCount(), 10);  // the values stay
  const KFbxLayerElementUV* lNewEmissive =
      lNew->GetLayer(1)->GetUVs(KFbxLayerElement::eEMISSIVE_TEXTURES);
  ASSERT_EQ(lNewEmissive->GetDirectArray().GetCount(), 18);
  // Corner k of the source uses point k, so lCorners[v] also names the source corner that new
  // corner v came from, and the expected UV entry follows from it.
  for (int v = 0; v < 18; ++v) {
    EXPECT_EQ(lNewUVs->GetIndexArray().GetAt(v), 100 + lCorners[v]);
    EXPECT_EQ(lNewEmissive->GetDirectArray().GetAt(v)[1], lCorners[v]);
    EXPECT_EQ(lNew->GetTextureUVIndex(v / 3, v % 3), 100 + lCorners[v]);
  }
  // Normals by control point are unchanged.
  ASSERT_EQ(lNewLayer->GetNormals()->GetDirectArray().GetCount(), 10);
  // Splitting a polygon adds no points, so data by control point needs no rearranging.
  EXPECT_EQ(lNewLayer->GetNormals()->GetDirectArray().GetAt(9)[2], 9.0);
}

TEST_F(KFbxTriangulateMeshTest, MaterialsByPolygonGoToEveryTriangle) {
  KFbxMesh* lMesh = NewMesh({5, 3});
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  KTypedArray<int32_t>* lIndices = lMesh->GetMaterialIndices();
  ASSERT_NE(lIndices, nullptr);
  // One entry per polygon: 2 for the pentagon and 1 for the triangle. The pentagon makes three
  // triangles, so the result is 2, 2, 2, 1.
  lIndices->Add(2);
  lIndices->Add(1);
  KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
  ASSERT_NE(lNew, nullptr);
  KTypedArray<int32_t>* lNewIndices = lNew->GetMaterialIndices();
  ASSERT_NE(lNewIndices, nullptr);
  std::vector<int> lEntries;
  for (int i = 0; i < lNewIndices->GetCount(); ++i) lEntries.push_back(lNewIndices->GetAt(i));
  EXPECT_EQ(lEntries, (std::vector<int>{2, 2, 2, 1}));
  EXPECT_EQ(lNew->GetMaterialMappingMode(), KFbxLayerElement::eBY_POLYGON);
}

TEST_F(KFbxTriangulateMeshTest, ShapesSkinsAndPointsComeOverUnchanged) {
  KFbxMesh* lMesh = NewMesh({5});
  for (int i = 0; i < 5; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, 2 * i, 0, 1);
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(5);
  // Only point 3 is set to a known value, and the cluster below binds the same point, so a change
  // in point numbering would show in both.
  lShape->GetControlPoints()[3] = KgeTVector(9, 9, 9, 1);
  lMesh->AddShape(lShape, "smile");
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
  lCluster->AddControlPointIndex(3, 0.5);
  lMesh->AddCluster(lCluster);
  KgeMatrix lPivot;
  lPivot.SetT(KgeTVector(0, 0, 4, 1));
  lMesh->SetPivot(lPivot);

  KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
  ASSERT_NE(lNew, nullptr);
  ASSERT_EQ(lNew->GetControlPointsCount(), 5);
  EXPECT_EQ(lNew->GetControlPoints()[4][1], 8.0);
  ASSERT_EQ(lNew->GetShapeCount(), 1);
  // The new mesh needs its own shape and cluster objects. They hold the same data, because control
  // points keep their numbers.
  EXPECT_NE(lNew->GetShape(0), lShape);
  EXPECT_EQ(lNew->GetShape(0)->GetControlPoints()[3][0], 9.0);
  KFbxSkin* lSkin = static_cast<KFbxSkin*>(lNew->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 1);
  EXPECT_NE(lSkin->GetCluster(0), lCluster);
  EXPECT_EQ(lSkin->GetCluster(0)->GetControlPointIndices()[0], 3);
  KgeMatrix lNewPivot;
  lNew->GetPivot(lNewPivot);
  EXPECT_EQ(lNewPivot.GetT()[2], 4.0);
}

TEST_F(KFbxTriangulateMeshTest, MeshWithoutEdgesGetsNone) {
  KFbxMesh* lMesh = NewMesh({6});
  KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
  ASSERT_NE(lNew, nullptr);
  // Diagonals are appended only to a mesh that already has edges. Adding them here would leave an
  // edge list with the diagonals but without the sides.
  EXPECT_EQ(lNew->GetEdgeCount(), 0);
  // 6 - 2 = 4 triangles, the same as with edges present.
  EXPECT_EQ(lNew->GetPolygonCount(), 4);
}

TEST_F(KFbxTriangulateMeshTest, LargePolygonsUseTheHeapBuffer) {
  KFbxMesh* lMesh = NewMesh({3, 300});
  AddAllEdges(lMesh);
  KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
  ASSERT_NE(lNew, nullptr);
  EXPECT_EQ(lNew->GetPolygonCount(), 1 + 298);
  // 3 + 300 source edges, then 300 - 3 = 297 diagonals.
  EXPECT_EQ(lNew->GetEdgeCount(), 303 + 297);
  // Edge 3 is the first side of the large polygon. It and the next one lie in that polygon's first
  // triangle, which starts at vertex 3, so neither moves.
  EXPECT_EQ(lNew->GetEdgeValue(3), 3);
  EXPECT_EQ(lNew->GetEdgeValue(4), 4);
}

// Polygons of one and two corners are copied with their data; edges,
// materials and layer entries outside their arrays give -1 or zero, never a
// read out of bounds.
TEST_F(KFbxTriangulateMeshTest, SmallPolygonsAndOutOfRangeEntriesRunClean) {
  // Seven polygon vertices: 0 for the single corner, 1 and 2 for the pair, 3 to 6 for the quad.
  KFbxMesh* lMesh = NewMesh({1, 2, 4});
  lMesh->SetEdgeCount(4);
  lMesh->SetEdgeValue(0, 0);
  lMesh->SetEdgeValue(1, 2);
  lMesh->SetEdgeValue(2, 99);  // past the polygon vertices
  lMesh->SetEdgeValue(3, -5);
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  lMesh->GetMaterialIndices()->Add(4);  // only the first polygon has one
  KFbxLayer* lLayer = Layer0(lMesh);
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
  lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  for (int i = 0; i < 4; ++i) lNormals->GetDirectArray().Add(KgeTVector(1, i, 0, 1));  // 7 needed
  lLayer->SetNormals(lNormals);
  KFbxLayerElementPolygonGroup* lGroups = mManager->CreateLayerElementPolygonGroup("");
  lGroups->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lGroups->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lGroups->GetIndexArray().Add(8);  // 3 needed
  lLayer->SetPolygonGroups(lGroups);

  KFbxMesh* lNew = mConverter->TriangulateMesh(lMesh);
  ASSERT_NE(lNew, nullptr);
  // The two small polygons are kept as they are, and the quad adds 2 triangles.
  ASSERT_EQ(lNew->GetPolygonCount(), 4);
  EXPECT_EQ(lNew->GetPolygonSize(0), 1);
  EXPECT_EQ(lNew->GetPolygonSize(1), 2);
  EXPECT_EQ(Corners(lNew), (std::vector<int>{0, 1, 2, 3, 4, 5, 5, 6, 3}));
  // The quad now starts at vertex 3 and its diagonal at offset 2, hence the appended 5. It is
  // added although none of the valid source edges belongs to the quad. Both bad entries keep their
  // place as -1, so the list still lines up with the source.
  EXPECT_EQ(Edges(lNew), (std::vector<int>{0, 2, -1, -1, 5}));
  std::vector<int> lMaterials;
  for (int i = 0; i < lNew->GetMaterialIndices()->GetCount(); ++i) {
    lMaterials.push_back(lNew->GetMaterialIndices()->GetAt(i));
  }
  // Polygons 1 and 2 have no material entry. The quad's missing one is repeated like a real one,
  // which gives three times -1.
  EXPECT_EQ(lMaterials, (std::vector<int>{4, -1, -1, -1}));
  const KFbxLayerElementNormal* lNewNormals = lNew->GetLayer(0)->GetNormals();
  // 1 + 2 + 6 new corners, so the array reaches full size even though the source supplied only 4
  // of its 7 normals.
  ASSERT_EQ(lNewNormals->GetDirectArray().GetCount(), 9);
  EXPECT_EQ(lNewNormals->GetDirectArray().GetAt(2)[1], 2.0);
  // Every source normal has x = 1, so x alone tells a copied entry from one filled with zero.
  EXPECT_EQ(lNewNormals->GetDirectArray().GetAt(3)[0], 1.0);  // corner 3 exists
  EXPECT_EQ(lNewNormals->GetDirectArray().GetAt(4)[0], 0.0);  // corner 4 does not
  std::vector<int> lGroupEntries;
  for (int i = 0; i < lNew->GetLayer(0)->GetPolygonGroups()->GetIndexArray().GetCount(); ++i) {
    lGroupEntries.push_back(lNew->GetLayer(0)->GetPolygonGroups()->GetIndexArray().GetAt(i));
  }
  // Missing index entries become -1, where missing direct values become zero, as 0 could be
  // mistaken for a real index.
  EXPECT_EQ(lGroupEntries, (std::vector<int>{8, -1, -1, -1}));
}

}  // namespace
