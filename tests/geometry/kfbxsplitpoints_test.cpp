// Clusters carried through a control-point mapping, and meshes whose
// polygon vertices get control points of their own.
#include <gtest/gtest.h>

#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/mesh/kfbxweightedmapping.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"

using namespace zevude_2006_11_1;

namespace {

using KFbxConvertClustersTest = test::GeometryConverterTest;

// One control point index of a cluster with its weight.
struct Entry {
  int mIndex;
  double mWeight;
};

// Pairs up the cluster's two parallel arrays, which share one count, in the order in which they
// are stored.
std::vector<Entry> Entries(KFbxCluster* pCluster) {
  std::vector<Entry> lEntries;
  for (int i = 0; i < pCluster->GetControlPointIndicesCount(); ++i) {
    lEntries.push_back({pCluster->GetControlPointIndices()[i], pCluster->GetControlPointWeights()[i]});
  }
  return lEntries;
}

// Compares entry by entry, so the order counts as well. Indices must match exactly, weights within
// 1e-12, as they come out of divisions. The size check leaves this helper before the loop could
// read past the shorter list.
void ExpectEntries(KFbxCluster* pCluster, const std::vector<Entry>& pExpected) {
  const std::vector<Entry> lEntries = Entries(pCluster);
  ASSERT_EQ(lEntries.size(), pExpected.size());
  for (size_t i = 0; i < lEntries.size(); ++i) {
    EXPECT_EQ(lEntries[i].mIndex, pExpected[i].mIndex) << i;
    EXPECT_NEAR(lEntries[i].mWeight, pExpected[i].mWeight, 1e-12) << i;
  }
}

// Two source points, three destination points: 0 -> 0 and 1, 1 -> 1 and 2
// (weight 2).
KFbxWeightedMapping TwoToThree() {
  // The arguments are source point, destination point and relation weight. Destination 1 is fed by
  // both sources, which tests the blending; destination 2 has a single relation of weight 2, which
  // tests that the weight is divided out again.
  KFbxWeightedMapping lMapping(2, 3);
  lMapping.AddRelation(0, 0, 1.0);
  lMapping.AddRelation(0, 1, 1.0);
  lMapping.AddRelation(1, 1, 1.0);
  lMapping.AddRelation(1, 2, 2.0);
  return lMapping;
}

// Each destination weight is the mean of the source weights, weighted by the relations. Link, user
// data and link transform are carried over to the new cluster; the name is not.
TEST_F(KFbxConvertClustersTest, LinkModesNormalizeOrAdd) {
  KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
  KFbxCluster* lFirst = KFbxCluster::Create(mManager, "first");
  lFirst->AddControlPointIndex(0, 0.2);
  lFirst->AddControlPointIndex(1, 0.6);
  lFirst->SetLink(lBone);
  lFirst->SetUserData("id", "data");
  KgeMatrix lMatrix;
  lMatrix.SetT(KgeTVector(1, 2, 3, 1));
  lFirst->SetTransformLinkMatrix(lMatrix);
  KFbxCluster* lSecond = KFbxCluster::Create(mManager, "second");
  lSecond->AddControlPointIndex(0, 0.2);
  lSecond->AddControlPointIndex(7, 1.0);  // no such point: passed over

  struct Case {
    int mLinkMode;
    int mNewMode;
    std::vector<Entry> mFirst;
    std::vector<Entry> mSecond;
  };
  // In the additive rows the first cluster gives point 1 (0.2 + 0.6) / 2 = 0.4 and point 2 0.6 * 2
  // / 2 = 0.6. In the normalised row both clusters hold 0.2 at source 0, so each gets 0.5, and
  // source 1 belongs wholly to the first: point 1 becomes (0.5 + 1) / 2 = 0.75 and, for the
  // second, (0.5 + 0) / 2 = 0.25. The second cluster gets no entry for point 2, where its weight
  // is zero.
  const Case kCases[] = {
      // The cluster weights of each source point are normalised first.
      {KFbxCluster::eNORMALIZE, KFbxCluster::eTOTAL1, {{0, 0.5}, {1, 0.75}, {2, 1.0}}, {{0, 0.5}, {1, 0.25}}},
      {KFbxCluster::eADDITIVE, KFbxCluster::eADDITIVE, {{0, 0.2}, {1, 0.4}, {2, 0.6}}, {{0, 0.2}, {1, 0.1}}},
      {KFbxCluster::eTOTAL1, KFbxCluster::eTOTAL1, {{0, 0.2}, {1, 0.4}, {2, 0.6}}, {{0, 0.2}, {1, 0.1}}},
  };
  for (const Case& lCase : kCases) {
    lFirst->SetLinkMode(lCase.mLinkMode);
    lSecond->SetLinkMode(KFbxCluster::eADDITIVE);  // the first cluster's mode governs
    // Mapping and result list are made anew for each case, so nothing carries over from the one
    // before.
    KFbxWeightedMapping lMapping = TwoToThree();
    std::vector<KFbxCluster*> lNew;
    // The counts 2 and 3 are the source and destination points and have to agree with the mapping.
    mConverter->ConvertClusters({lFirst, lSecond}, 2, lNew, 3, lMapping);
    ASSERT_EQ(lNew.size(), 2u);
    EXPECT_STREQ(lNew[0]->GetName(), "");
    // Normalising clusters come out as eTOTAL1, as their weights have been normalised already; the
    // other two modes are kept.
    EXPECT_EQ(lNew[0]->GetLinkMode(), lCase.mNewMode);
    EXPECT_EQ(lNew[1]->GetLinkMode(), lCase.mNewMode);
    ExpectEntries(lNew[0], lCase.mFirst);
    ExpectEntries(lNew[1], lCase.mSecond);
    EXPECT_EQ(lNew[0]->GetLink(), lBone);
    EXPECT_STREQ(lNew[0]->GetUserDataID(), "id");
    EXPECT_STREQ(lNew[0]->GetUserData(), "data");
    KgeMatrix lLink;
    EXPECT_EQ(lNew[0]->GetTransformLinkMatrix(lLink).GetT()[1], 2.0);
  }
  // No clusters in, none out.
  std::vector<KFbxCluster*> lNone;
  KFbxWeightedMapping lMapping = TwoToThree();
  mConverter->ConvertClusters({}, 2, lNone, 3, lMapping);
  EXPECT_TRUE(lNone.empty());
}

using KFbxSplitPointsTest = test::GeometryConverterTest;

// A cube: 8 points, 6 quads, 24 polygon vertices, normals per polygon
// vertex (normal i has x = i), UVs per control point (u = point), colours
// per control point through an index array, a shape with the same layout,
// and a skin of one cluster binding points 0 and 6.
KFbxMesh* NewCube(KZevUdeManager* pManager) {
  // Every point lies in three faces, which is why 8 points make 24 polygon vertices and each point
  // is split into three.
  static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                   {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
  KFbxMesh* lMesh = KFbxMesh::Create(pManager, "cube");
  lMesh->InitControlPoints(8);
  // The bits of the index are the coordinates: point 6, binary 110, lies at (0, 1, 1). The tests
  // can thus work out from a position which point it came from.
  for (int i = 0; i < 8; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i & 1, (i >> 1) & 1, i >> 2, 1);
  for (const auto& lFace : kFaces) {
    lMesh->BeginPolygon();
    for (int lCorner : lFace) lMesh->AddPolygon(lCorner);
  }
  // The number of normals selects their mapping: 24 matches the polygon vertices, not the 8
  // points. This call also brings the layer 0 that is fetched below.
  lMesh->InitNormals(24);
  for (int i = 0; i < 24; ++i) lMesh->GetNormals()[i] = KgeTVector(i, 0, 0, 1);
  KFbxLayer* lLayer = lMesh->GetLayer(0);
  KFbxLayerElementUV* lUVs = pManager->CreateLayerElementUV("");
  lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 8; ++i) lUVs->GetDirectArray().Add(KgeVector2(i, 0));
  lLayer->SetUVs(lUVs);
  KFbxLayerElementColor* lColors = pManager->CreateLayerElementColor("");
  lColors->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lColors->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lColors->GetDirectArray().Add({1, 0, 0, 1});
  lColors->GetDirectArray().Add({0, 1, 0, 1});
  // Even points use the first colour and odd points the second, so splitting should lengthen this
  // index array and leave the two colours alone.
  for (int i = 0; i < 8; ++i) lColors->GetIndexArray().Add(i % 2);
  lLayer->SetVertexColors(lColors);

  KFbxShape* lShape = KFbxShape::Create(pManager, "");
  lShape->InitControlPoints(8);
  for (int i = 0; i < 8; ++i) lShape->GetControlPoints()[i] = KgeTVector(10 + i, 0, 0, 1);
  // The shape needs normals per polygon vertex too, or the split is refused. Their values are not
  // set, as only their mapping is checked.
  lShape->InitNormals(24);
  lMesh->AddShape(lShape, "grow");

  KFbxCluster* lCluster = KFbxCluster::Create(pManager, "cluster");
  lCluster->SetLinkMode(KFbxCluster::eADDITIVE);
  lCluster->AddControlPointIndex(0, 0.25);
  lCluster->AddControlPointIndex(6, 0.75);
  // No skin is made here, yet the cluster is later found inside one, so adding it to the mesh must
  // supply the skin.
  lMesh->AddCluster(lCluster);
  return lMesh;
}

TEST_F(KFbxSplitPointsTest, CubeGetsAPointPerPolygonVertex) {
  KFbxMesh* lMesh = NewCube(mManager);
  // Copied before the split, which overwrites the polygon vertices in place; the old indices are
  // needed below to work out what each new point should hold.
  const std::vector<int> lOld(lMesh->GetPolygonVertices(), lMesh->GetPolygonVertices() + 24);
  ASSERT_TRUE(mConverter->SplitPointsPerPolygonVertex(lMesh));

  ASSERT_EQ(lMesh->GetControlPointsCount(), 24);
  EXPECT_EQ(lMesh->GetPolygonCount(), 6);
  for (int i = 0; i < 24; ++i) {
    // Polygon vertex i now names point i, so no two corners share a point.
    EXPECT_EQ(lMesh->GetPolygonVertices()[i], i);
    const KgeTVector& lPoint = lMesh->GetControlPoints()[i];
    EXPECT_EQ(lPoint[0], lOld[i] & 1) << i;
    EXPECT_EQ(lPoint[2], lOld[i] >> 2) << i;
  }
  const KFbxLayer* lLayer = lMesh->GetLayer(0);
  // Normal i already belonged to corner i, which is now point i, so the values stay in place and
  // only the mapping mode changes.
  EXPECT_EQ(lLayer->GetNormals()->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  ASSERT_EQ(lLayer->GetNormals()->GetDirectArray().GetCount(), 24);
  EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetAt(5)[0], 5.0);
  // The other elements mapped by control point follow the points.
  ASSERT_EQ(lLayer->GetUVs()->GetDirectArray().GetCount(), 24);
  ASSERT_EQ(lLayer->GetVertexColors()->GetIndexArray().GetCount(), 24);
  EXPECT_EQ(lLayer->GetVertexColors()->GetDirectArray().GetCount(), 2);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(lLayer->GetUVs()->GetDirectArray().GetAt(i)[0], lOld[i]);
    EXPECT_EQ(lLayer->GetVertexColors()->GetIndexArray().GetAt(i), lOld[i] % 2);
  }
  // The shape too.
  KFbxShape* lShape = lMesh->GetShape(0);
  ASSERT_EQ(lShape->GetControlPointsCount(), 24);
  // Corner 7 was point 5, so the shape's new point 7 has x = 10 + 5 = 15.
  EXPECT_EQ(lShape->GetControlPoints()[7][0], 10 + lOld[7]);
  EXPECT_EQ(lShape->GetLayer(0)->GetNormals()->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);

  // The cluster reaches every copy of points 0 and 6 with the old weights.
  KFbxSkin* lSkin = static_cast<KFbxSkin*>(lMesh->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 1);
  KFbxCluster* lCluster = lSkin->GetCluster(0);
  EXPECT_EQ(lCluster->GetLinkMode(), KFbxCluster::eADDITIVE);
  // Built by rising new index, the order that ExpectEntries demands. Point 0 was at corners 0, 8
  // and 23 and point 6 at corners 6, 14 and 17, hence six entries. Each copy keeps the full
  // weight; it is not shared out among the three.
  std::vector<Entry> lExpected;
  for (int i = 0; i < 24; ++i) {
    if (lOld[i] == 0) lExpected.push_back({i, 0.25});
    if (lOld[i] == 6) lExpected.push_back({i, 0.75});
  }
  EXPECT_EQ(lExpected.size(), 6u);
  ExpectEntries(lCluster, lExpected);
}

// Normals per control point on a mesh with as many points as corners
// qualify and are spread with the points.
TEST_F(KFbxSplitPointsTest, NormalsPerControlPointAreSpread) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  lMesh->InitControlPoints(4);
  for (int lPolygon : {0, 1}) {
    lMesh->BeginPolygon();
    // Gives the triangles 0 1 2 and 0 2 3, all within the four points the mesh has at this stage.
    for (int lCorner : {0, lPolygon + 1, lPolygon + 2}) lMesh->AddPolygon(lCorner);
  }
  lMesh->GetPolygonVertices()[5] = 0;  // corners 0 1 2 / 0 2 0
  // Six points now equal the six corners, so the count of normals no longer tells the two mappings
  // apart. The assertion below shows that the control point mapping is then chosen.
  lMesh->InitControlPoints(6);
  lMesh->InitNormals(6);
  ASSERT_EQ(lMesh->GetLayer(0)->GetNormals()->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 6; ++i) lMesh->GetNormals()[i] = KgeTVector(i, 0, 0, 1);
  ASSERT_TRUE(mConverter->SplitPointsPerPolygonVertex(lMesh));
  // Each new point takes the normal of the point its corner used to name: the last corner named
  // point 0, so its normal is 0 and not 5. The normals of points 3 to 5, which no corner names,
  // disappear.
  const int kOld[] = {0, 1, 2, 0, 2, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lMesh->GetNormals()[i][0], kOld[i]) << i;
}

// Each case spoils one thing in an otherwise good cube. The refusal has to come before anything is
// changed, so the mesh is checked for being whole afterwards.
TEST_F(KFbxSplitPointsTest, RefusesMeshesWhoseCountsDisagree) {
  struct Case {
    const char* mName;
    void (*mSpoil)(KFbxMesh*, KZevUdeManager*);
  };
  const Case kCases[] = {
      {"normals per control point",
       [](KFbxMesh* pMesh, KZevUdeManager*) { pMesh->InitNormals(8); }},
      {"normals per polygon", [](KFbxMesh* pMesh, KZevUdeManager*) {
         // Six normals match the number of faces, not the 24 corners.
         pMesh->InitNormals(6);
       }},
      {"no normals", [](KFbxMesh* pMesh, KZevUdeManager*) { pMesh->GetLayer(0)->SetNormals(nullptr); }},
      {"a shape of other size", [](KFbxMesh* pMesh, KZevUdeManager*) { pMesh->GetShape(0)->InitControlPoints(7); }},
      {"a shape without corner normals",
       [](KFbxMesh* pMesh, KZevUdeManager*) { pMesh->GetShape(0)->InitNormals(0); }},
      {"a corner naming no point",
       [](KFbxMesh* pMesh, KZevUdeManager*) { pMesh->GetPolygonVertices()[3] = 8; }},
  };
  for (const Case& lCase : kCases) {
    KFbxMesh* lMesh = NewCube(mManager);
    lCase.mSpoil(lMesh, mManager);
    // Read after spoiling, so that it shows only what the split does. In the cube, corner 5 names
    // point 7 and a split would make it 5; corners 0 to 3 name the points of their own number and
    // would not reveal a rewrite.
    const int lCorner = lMesh->GetPolygonVertices()[5];
    EXPECT_FALSE(mConverter->SplitPointsPerPolygonVertex(lMesh)) << lCase.mName;
    EXPECT_EQ(lMesh->GetControlPointsCount(), 8) << lCase.mName;
    EXPECT_EQ(lMesh->GetPolygonVertices()[5], lCorner) << lCase.mName;
    // The UVs follow the points in a split, so a count still at 8 shows that no layer element was
    // spread before the refusal.
    EXPECT_EQ(lMesh->GetLayer(0)->GetUVs()->GetDirectArray().GetCount(), 8) << lCase.mName;
  }
  EXPECT_FALSE(mConverter->SplitPointsPerPolygonVertex(nullptr));
}

}  // namespace
