// Polygons whose corners name no control point: counted, and left out of a
// mesh with every layer entry and edge that belongs to them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometrytest.h"

using namespace zevude_2006_11_1;

namespace {

class KFbxPolygonsInRangeTest : public test::GeometryConverterTest {
 protected:
  // Four points; the polygons {0, 1, 2}, {0, 2, pBad} and {0, 2, 3}; an edge
  // at every polygon vertex; on layer 0 normals by polygon vertex (x the
  // vertex's position), UVs by polygon vertex through indices (the
  // vertex's position again), materials by polygon (index p), smoothing
  // and visibility by edge (edge e smooth when even, visible when below 4).
  KFbxMesh* NewMesh(int pBad) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    lMesh->InitControlPoints(4);
    const std::vector<std::vector<int>> lPolygons = {{0, 1, 2}, {0, 2, pBad}, {0, 2, 3}};
    for (const auto& lPolygon : lPolygons) {
      lMesh->BeginPolygon(-1, -1, static_cast<int>(&lPolygon - lPolygons.data()) + 10);
      for (int c : lPolygon) lMesh->AddPolygon(c);
    }
    lMesh->SetEdgeCount(9);
    for (int e = 0; e < 9; ++e) lMesh->SetEdgeValue(e, e);
    lMesh->CreateLayer();
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
    lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    for (int i = 0; i < 9; ++i) lNormals->GetDirectArray().Add(KgeTVector(i, 0, 0, 0));
    lLayer->SetNormals(lNormals);
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (int i = 0; i < 9; ++i) {
      lUVs->GetDirectArray().Add(KgeVector2(i, 0));
      lUVs->GetIndexArray().Add(i);
    }
    lLayer->SetUVs(lUVs);
    KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
    lMaterials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (int p = 0; p < 3; ++p) lMaterials->GetIndexArray().Add(p);
    lLayer->SetMaterials(lMaterials);
    KFbxLayerElementSmoothing* lSmoothing = mManager->CreateLayerElementSmoothing("");
    lSmoothing->SetMappingMode(KFbxLayerElement::eBY_EDGE);
    for (int e = 0; e < 9; ++e) lSmoothing->GetDirectArray().Add(e % 2 == 0);
    lLayer->SetSmoothing(lSmoothing);
    KFbxLayerElementVisibility* lVisibility = mManager->CreateLayerElementVisibility("");
    lVisibility->SetMappingMode(KFbxLayerElement::eBY_EDGE);
    for (int e = 0; e < 9; ++e) lVisibility->GetDirectArray().Add(e < 4);
    lLayer->SetVisibility(lVisibility);
    return lMesh;
  }
  static std::vector<int> Corners(const KFbxMesh& pMesh) {
    const int* lVertices = pMesh.GetPolygonVertices();
    return std::vector<int>(lVertices, lVertices + pMesh.GetPolygonVertexCount());
  }
};

TEST_F(KFbxPolygonsInRangeTest, CornersOutsideThePointsAreCounted) {
  for (int lBad : {4, -1, 99}) {
    KFbxMesh* lMesh = NewMesh(lBad);
    EXPECT_EQ(KFbxGeometryConverter::CountCornersOutsidePoints(lMesh), 1) << lBad;
    lMesh->Destroy();
  }
  KFbxMesh* lSound = NewMesh(3);
  EXPECT_EQ(KFbxGeometryConverter::CountCornersOutsidePoints(lSound), 0);
  // A sound mesh is left as it is.
  EXPECT_EQ(KFbxGeometryConverter::RemovePolygonsOutsidePoints(lSound), 0);
  EXPECT_EQ(lSound->GetPolygonCount(), 3);
  EXPECT_EQ(lSound->GetEdgeCount(), 9);
  EXPECT_EQ(KFbxGeometryConverter::CountCornersOutsidePoints(nullptr), 0);
  EXPECT_EQ(KFbxGeometryConverter::RemovePolygonsOutsidePoints(nullptr), 0);
}

// Corners are looked at sixteen a step, then eight, then one by one: bad
// corners in any part, at the ends of a step and in long meshes, are all
// counted (indices of 2^31 and above, as int negative, included).
TEST_F(KFbxPolygonsInRangeTest, CornersOutsideAreCountedWhereverTheyLie) {
  struct Case {
    int mTriangles;
    std::vector<std::pair<int, int>> mBad;  // corner, index
  };
  const Case kCases[] = {
      {1, {}},
      {3, {{7, 6}}},
      {3, {{0, -1}, {8, 6}}},
      {5, {{0, 6}, {7, -1}, {8, 9}, {14, 6}}},
      {8, {{15, 6}, {16, 6}, {23, -1}}},
      {9, {{17, 6}, {24, 7}, {26, -3}}},
      {11, {{15, 2147483647}, {16, -2147483647 - 1}, {32, 6}}},
      {100, {{0, 100}, {7, 9999}, {8, -5}, {295, 6}, {299, 7}}},
  };
  for (const Case& lCase : kCases) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(6);
    for (int t = 0; t < lCase.mTriangles; ++t) {
      lMesh->BeginPolygon();
      for (int k = 0; k < 3; ++k) lMesh->AddPolygon((t + k) % 6);
    }
    int* lCorners = lMesh->GetPolygonVertices();
    for (const auto& lBad : lCase.mBad) lCorners[lBad.first] = lBad.second;
    EXPECT_EQ(KFbxGeometryConverter::CountCornersOutsidePoints(lMesh),
              static_cast<int>(lCase.mBad.size()))
        << lCase.mTriangles << " triangles";
    lMesh->Destroy();
  }
}

// The middle polygon goes with its three entries of every element mapped
// by polygon vertex, its entry of those mapped by polygon and its three
// edges with their entries of those mapped by edge; what follows it moves
// up, the edges to the new positions of their polygon vertices.
TEST_F(KFbxPolygonsInRangeTest, ThePolygonGoesWithItsLayerEntriesAndEdges) {
  KFbxMesh* lMesh = NewMesh(7);
  EXPECT_EQ(KFbxGeometryConverter::RemovePolygonsOutsidePoints(lMesh), 1);
  ASSERT_EQ(lMesh->GetPolygonCount(), 2);
  EXPECT_EQ(Corners(*lMesh), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(lMesh->GetPolygonGroup(1), 12);
  EXPECT_EQ(lMesh->GetPolygonVertex(1, 2), 3);
  std::vector<int> lEdges;
  for (int e = 0; e < lMesh->GetEdgeCount(); ++e) lEdges.push_back(lMesh->GetEdgeValue(e));
  EXPECT_EQ(lEdges, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  const KFbxLayer* lLayer = lMesh->GetLayer(0);
  const std::vector<int> kKeptCorners = {0, 1, 2, 6, 7, 8};
  ASSERT_EQ(lLayer->GetNormals()->GetDirectArray().GetCount(), 6);
  ASSERT_EQ(lLayer->GetUVs()->GetIndexArray().GetCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetAt(i)[0], kKeptCorners[i]) << i;
    EXPECT_EQ(lLayer->GetUVs()->GetIndexArray().GetAt(i), kKeptCorners[i]) << i;
  }
  // The UVs themselves are not per corner: all stay.
  EXPECT_EQ(lLayer->GetUVs()->GetDirectArray().GetCount(), 9);
  ASSERT_EQ(lLayer->GetMaterials()->GetIndexArray().GetCount(), 2);
  EXPECT_EQ(lLayer->GetMaterials()->GetIndexArray().GetAt(1), 2);
  ASSERT_EQ(lLayer->GetSmoothing()->GetDirectArray().GetCount(), 6);
  ASSERT_EQ(lLayer->GetVisibility()->GetDirectArray().GetCount(), 6);
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(lLayer->GetSmoothing()->GetDirectArray().GetAt(e), kKeptCorners[e] % 2 == 0) << e;
    EXPECT_EQ(lLayer->GetVisibility()->GetDirectArray().GetAt(e), kKeptCorners[e] < 4) << e;
  }
}

// The copy of a mesh's surface holds its points, polygons, edges and
// layers (elements of its own), without deformers or shapes; removing from
// the copy leaves the mesh as it was.
TEST_F(KFbxPolygonsInRangeTest, TheSurfaceCopyLeavesTheMeshAsItIs) {
  KFbxMesh* lMesh = NewMesh(5);
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
  lCluster->AddControlPointIndex(0, 1.0);
  lMesh->AddCluster(lCluster);
  KFbxMesh* lCopy = mConverter->CopySurface(lMesh);
  ASSERT_NE(lCopy, nullptr);
  EXPECT_EQ(lCopy->GetDeformerCount(), 0);
  EXPECT_EQ(lCopy->GetControlPointsCount(), 4);
  EXPECT_EQ(Corners(*lCopy), Corners(*lMesh));
  EXPECT_NE(lCopy->GetLayer(0)->GetNormals(), lMesh->GetLayer(0)->GetNormals());
  EXPECT_EQ(KFbxGeometryConverter::RemovePolygonsOutsidePoints(lCopy), 1);
  EXPECT_EQ(lCopy->GetPolygonCount(), 2);
  EXPECT_EQ(lMesh->GetPolygonCount(), 3);
  EXPECT_EQ(lMesh->GetEdgeCount(), 9);
  EXPECT_EQ(lMesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 9);
  EXPECT_EQ(lMesh->GetDeformerCount(), 1);
  EXPECT_EQ(mConverter->CopySurface(nullptr), nullptr);
  lCopy->Destroy();
}

}  // namespace
