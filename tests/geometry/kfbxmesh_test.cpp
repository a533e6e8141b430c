/*
 * Checks building a mesh polygon by polygon and what is derived from it. BeginPolygon opens a
 * polygon and each AddPolygon adds one corner to the latest one, in a corner array shared by the
 * whole mesh. Material, texture and UV indices are stored in elements of layer 0, and an Init call
 * has to choose the mapping before polygons are added if their indices are to be recorded. Vertex
 * normals are computed from control points and polygons. Copying, cloning and Reset are checked
 * against the same data.
 */
#include "geometry/mesh/kfbxmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometrytest.h"

using namespace zevude_2006_11_1;

namespace {

class KFbxMeshTest : public test::GeometryManagerTest {
 protected:
  void SetUp() override {
    test::GeometryManagerTest::SetUp();
    mMesh = KFbxMesh::Create(mManager, "mesh");
    ASSERT_NE(mMesh, nullptr);
  }
  // Appends a polygon of the given corners.
  void AddPolygon(std::initializer_list<int> pCorners, int pMaterial = -1) {
    // Polygons need no closing call: the corners go to the polygon begun last, and the next
    // BeginPolygon starts another.
    mMesh->BeginPolygon(pMaterial);
    for (int lCorner : pCorners) mMesh->AddPolygon(lCorner);
  }

  KFbxMesh* mMesh = nullptr;
};

TEST_F(KFbxMeshTest, IdentityAndEmptyMesh) {
  EXPECT_EQ(mMesh->GetAttributeType(), 4);
  EXPECT_STREQ(mMesh->GetTypeName().Buffer(), "Mesh");
  EXPECT_TRUE(mMesh->Is(GetFbxBuiltInClassId(eFbxClassGeometry)));
  EXPECT_TRUE(mMesh->Is(GetFbxBuiltInClassId(eFbxClassNodeAttribute)));
  EXPECT_EQ(mMesh->GetObjectTypeCode(), 14);
  EXPECT_EQ(mMesh->GetPolygonCount(), 0);
  EXPECT_EQ(mMesh->GetPolygonVertexCount(), 0);
  EXPECT_EQ(mMesh->GetPolygonVertices(), nullptr);
  EXPECT_EQ(mMesh->GetPolygonSize(0), -1);
  EXPECT_EQ(mMesh->GetPolygonVertex(0, 0), -1);
  // An empty mesh reports 1 for normals but 0 for materials and textures, so the normals mode does
  // not tell whether normals exist.
  EXPECT_EQ(mMesh->GetNormalsMappingMode(), 1);
  EXPECT_EQ(mMesh->GetMaterialMappingMode(), 0);
  EXPECT_EQ(mMesh->GetTextureMappingMode(), 0);
  EXPECT_EQ(mMesh->GetMaterialIndices(), nullptr);
  EXPECT_EQ(mMesh->GetTextureUV(), nullptr);
  EXPECT_EQ(mMesh->GetTextureUVCount(), 0);
  EXPECT_EQ(mMesh->GetUVLayerCount(), 0);
  EXPECT_EQ(mMesh->Clone(1), nullptr);
  // Corners before any polygon go nowhere.
  mMesh->AddPolygon(3, 1);
  EXPECT_EQ(mMesh->GetPolygonVertexCount(), 0);
  EXPECT_EQ(mMesh->GetLayerCount(), 0);
}

TEST_F(KFbxMeshTest, BuildingPolygons) {
  mMesh->InitControlPoints(5);
  mMesh->BeginPolygon(-1, -1, 7);
  mMesh->AddPolygon(0);
  mMesh->AddPolygon(1);
  mMesh->AddPolygon(2);
  // A polygon without corners still takes an index and has size 0, which differs from the -1 of an
  // index that does not exist.
  mMesh->BeginPolygon();  // no corners
  mMesh->BeginPolygon(-1, -1, 9, false);
  mMesh->AddPolygon(4);
  mMesh->AddPolygon(3);
  mMesh->AddPolygon(2);
  mMesh->AddPolygon(1);
  ASSERT_EQ(mMesh->GetPolygonCount(), 3);
  EXPECT_EQ(mMesh->GetPolygonVertexCount(), 7);
  EXPECT_EQ(mMesh->GetPolygonSize(0), 3);
  EXPECT_EQ(mMesh->GetPolygonSize(1), 0);
  EXPECT_EQ(mMesh->GetPolygonSize(2), 4);
  EXPECT_EQ(mMesh->GetPolygonSize(3), -1);
  EXPECT_EQ(mMesh->GetPolygonSize(-1), -1);
  EXPECT_EQ(mMesh->GetPolygonGroup(0), 7);
  EXPECT_EQ(mMesh->GetPolygonGroup(2), 9);
  EXPECT_EQ(mMesh->GetPolygonVertex(2, 1), 3);
  EXPECT_EQ(mMesh->GetPolygonVertex(2, 4), -1);
  EXPECT_EQ(mMesh->GetPolygonVertex(1, 0), -1);
  EXPECT_EQ(mMesh->GetPolygonVertex(0, -1), -1);
  // The corners lie end to end in polygon order. The empty polygon takes no room, so polygon 2
  // starts at offset 3.
  const int kCorners[] = {0, 1, 2, 4, 3, 2, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(mMesh->GetPolygonVertices()[i], kCorners[i]);
  // Layer 0 came with the first polygon, with no element (the material
  // index was -1).
  ASSERT_EQ(mMesh->GetLayerCount(), 1);
  EXPECT_EQ(mMesh->GetLayer(0)->GetMaterials(), nullptr);
  EXPECT_EQ(mMesh->GetLayer(0)->GetDiffuseTextures(), nullptr);

  // Edges.
  EXPECT_EQ(mMesh->GetEdgeCount(), 0);
  mMesh->SetEdgeCount(3);
  EXPECT_EQ(mMesh->GetEdgeCount(), 3);
  EXPECT_EQ(mMesh->GetEdgeValue(2), 0);
  mMesh->SetEdgeValue(2, 6);
  // Writes outside 0 to 2 are ignored and a read there gives -1; the negative count below also
  // changes nothing.
  mMesh->SetEdgeValue(3, 1);
  mMesh->SetEdgeValue(-1, 1);
  EXPECT_EQ(mMesh->GetEdgeValue(2), 6);
  EXPECT_EQ(mMesh->GetEdgeValue(3), -1);
  mMesh->SetEdgeCount(-2);
  EXPECT_EQ(mMesh->GetEdgeCount(), 3);
}

// Room reserved in an empty mesh (stored exactly) and then passed, or
// reserved again in a mesh that has polygons: every polygon keeps its
// corners and group.
TEST_F(KFbxMeshTest, PolygonsPastTheReservedRoomKeepTheirCorners) {
  mMesh->InitControlPoints(100);
  // Polygon p gets 3, 4 or 5 corners in turn, and its group is its own index, so a lost or shifted
  // entry shows up in the comparison. The remainder by 100 keeps corners among the control points:
  // polygon 99 has 99, 0 and 1.
  auto Build = [this](int pFirst, int pEnd) {
    for (int p = pFirst; p < pEnd; ++p) {
      mMesh->BeginPolygon(-1, -1, p, false);
      for (int k = 0; k < 3 + p % 3; ++k) mMesh->AddPolygon((p + k) % 100);
    }
  };
  mMesh->ReservePolygons(3, 9);
  Build(0, 50);
  // Fifty polygons exist by now, more than the 5 asked for, so this call must not cut anything
  // off.
  mMesh->ReservePolygons(5, 20);
  Build(50, 120);
  ASSERT_EQ(mMesh->GetPolygonCount(), 120);
  // Runs on across polygons to compare the flat array with the per-polygon reads. The sizes 3, 4
  // and 5 occur 40 times each, so it ends at 480.
  int lCorner = 0;
  for (int p = 0; p < 120; ++p) {
    ASSERT_EQ(mMesh->GetPolygonSize(p), 3 + p % 3) << p;
    ASSERT_EQ(mMesh->GetPolygonGroup(p), p) << p;
    for (int k = 0; k < 3 + p % 3; ++k) {
      ASSERT_EQ(mMesh->GetPolygonVertex(p, k), (p + k) % 100) << p << " " << k;
      ASSERT_EQ(mMesh->GetPolygonVertices()[lCorner++], (p + k) % 100);
    }
  }
  EXPECT_EQ(mMesh->GetPolygonVertexCount(), lCorner);
}

TEST_F(KFbxMeshTest, PerPolygonMaterials) {
  // Mode 3 maps by polygon, so from here each BeginPolygon appends its material index, including
  // -1.
  mMesh->InitMaterialIndices(3);
  EXPECT_EQ(mMesh->GetMaterialMappingMode(), KFbxLayerElement::eBY_POLYGON);
  mMesh->BeginPolygon(4);
  mMesh->BeginPolygon(-1);
  mMesh->BeginPolygon(7);
  KTypedArray<int32_t>* lIndices = mMesh->GetMaterialIndices();
  ASSERT_NE(lIndices, nullptr);
  ASSERT_EQ(lIndices->GetCount(), 3);
  EXPECT_EQ(lIndices->GetAt(0), 4);
  EXPECT_EQ(lIndices->GetAt(1), -1);
  EXPECT_EQ(lIndices->GetAt(2), 7);

  // Texture indices likewise, only with the texture flag.
  KFbxMesh* lTextured = KFbxMesh::Create(mManager, "textured");
  lTextured->InitTextureIndices(3);
  EXPECT_EQ(lTextured->GetTextureMappingMode(), KFbxLayerElement::eBY_POLYGON);
  // The fourth argument says whether the texture index is recorded. The second polygon passes
  // false, so its 5 is dropped, and the third writes at its own position 2, which fills the gap.
  lTextured->BeginPolygon(-1, 2, 0, true);
  lTextured->BeginPolygon(-1, 5, 0, false);
  lTextured->BeginPolygon(-1, 1, 0, true);
  KTypedArray<int32_t>* lTextureIndices = lTextured->GetTextureIndices();
  ASSERT_NE(lTextureIndices, nullptr);
  ASSERT_EQ(lTextureIndices->GetCount(), 3);
  EXPECT_EQ(lTextureIndices->GetAt(0), 2);
  EXPECT_EQ(lTextureIndices->GetAt(1), 0);  // skipped polygon: filled with 0
  EXPECT_EQ(lTextureIndices->GetAt(2), 1);
  EXPECT_EQ(lTextured->GetMaterialIndices(), nullptr);
}

TEST_F(KFbxMeshTest, FirstPolygonMakesAMaterialsElementButWritesNothing) {
  // No Init call came before, so the indices 2 and 3 only cause the elements to be made; the
  // mapping stays none and neither number is stored.
  mMesh->BeginPolygon(2, 3);
  ASSERT_EQ(mMesh->GetLayerCount(), 1);
  KFbxLayerElementMaterial* lMaterials = mMesh->GetLayer(0)->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  EXPECT_EQ(lMaterials->GetMappingMode(), KFbxLayerElement::eNONE);
  EXPECT_EQ(lMaterials->GetIndexArray().GetCount(), 0);
  KFbxLayerElementTexture* lTextures = mMesh->GetLayer(0)->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  EXPECT_STREQ(lTextures->mChannelDataType.GetName(), "Diffuse");
  EXPECT_EQ(lTextures->GetIndexArray().GetCount(), 0);
  EXPECT_EQ(mMesh->GetMaterialIndices(), nullptr);  // reference mode "Direct"
  EXPECT_EQ(mMesh->GetTextureMappingMode(), 0);

  // Only the first polygon makes one.
  KFbxMesh* lLater = KFbxMesh::Create(mManager, "later");
  // Making layer 0 happens once, on the first polygon. With -1 there, no element is made, and the
  // 5 of the second polygon comes too late.
  lLater->BeginPolygon(-1);
  lLater->BeginPolygon(5);
  EXPECT_EQ(lLater->GetLayer(0)->GetMaterials(), nullptr);
}

TEST_F(KFbxMeshTest, MaterialAndTextureIndexModes) {
  // By control point: one index 0 per point.
  mMesh->InitControlPoints(3);
  mMesh->InitMaterialIndices(1);
  EXPECT_EQ(mMesh->GetMaterialMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  ASSERT_EQ(mMesh->GetMaterialIndices()->GetCount(), 3);
  EXPECT_EQ(mMesh->GetMaterialIndices()->GetAt(2), 0);
  EXPECT_EQ(mMesh->GetLayer(0)->GetMaterials()->GetReferenceMode(),
            KFbxLayerElement::eINDEX_TO_DIRECT);
  // Any other mode: all same, one index.
  mMesh->InitMaterialIndices(2);
  EXPECT_EQ(mMesh->GetMaterialMappingMode(), KFbxLayerElement::eALL_SAME);
  EXPECT_EQ(mMesh->GetMaterialIndices()->GetCount(), 1);
  mMesh->InitTextureIndices(5);
  EXPECT_EQ(mMesh->GetTextureMappingMode(), KFbxLayerElement::eALL_SAME);
  EXPECT_EQ(mMesh->GetTextureIndices()->GetCount(), 1);
  // The getter reports 0 for a mapping such as by edge, so 0 does not prove that the element is
  // missing or unmapped.
  mMesh->GetLayer(0)->GetDiffuseTextures()->SetMappingMode(KFbxLayerElement::eBY_EDGE);
  EXPECT_EQ(mMesh->GetTextureMappingMode(), 0);

  // Without control points mode 1 leaves the mapping and an empty array.
  KFbxMesh* lEmpty = KFbxMesh::Create(mManager, "empty");
  lEmpty->InitMaterialIndices(3);
  lEmpty->InitMaterialIndices(1);
  EXPECT_EQ(lEmpty->GetMaterialMappingMode(), KFbxLayerElement::eBY_POLYGON);
  ASSERT_NE(lEmpty->GetMaterialIndices(), nullptr);
  EXPECT_EQ(lEmpty->GetMaterialIndices()->GetCount(), 0);
}

TEST_F(KFbxMeshTest, TextureUVsAndTheirIndices) {
  mMesh->InitControlPoints(4);
  mMesh->InitTextureUVIndices(2, 3);
  mMesh->AddTextureUV(KgeVector2(0.0, 0.0));
  mMesh->AddTextureUV(KgeVector2(1.0, 0.0));
  mMesh->AddTextureUV(KgeVector2(1.0, 1.0));
  mMesh->BeginPolygon();
  mMesh->AddPolygon(0, 0);
  mMesh->AddPolygon(1, 1);
  mMesh->AddPolygon(2, 2);
  mMesh->BeginPolygon();
  mMesh->AddPolygon(2, 2);
  mMesh->AddPolygon(3);  // no UV index: the array is not extended
  // This is corner 5 of the mesh, so the index array grows to six entries and the skipped position
  // 4 becomes 0: 0, 1, 2, 2, 0, 0.
  mMesh->AddPolygon(0, 0);
  EXPECT_EQ(mMesh->GetTextureUVCount(), 3);
  EXPECT_EQ(mMesh->GetTextureUV(0)[2][1], 1.0);  // 0 reads as the diffuse channel
  EXPECT_EQ(mMesh->GetTextureUVMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  EXPECT_EQ(mMesh->GetTextureUVIndex(0, 1), 1);
  EXPECT_EQ(mMesh->GetTextureUVIndex(1, 0), 2);
  EXPECT_EQ(mMesh->GetTextureUVIndex(1, 1), 0);  // grown with 0 by the next corner
  EXPECT_EQ(mMesh->GetTextureUVIndex(1, 2), 0);
  EXPECT_EQ(mMesh->GetTextureUVIndex(1, 3), -1);
  EXPECT_EQ(mMesh->GetTextureUVIndex(2, 0), -1);
  EXPECT_EQ(mMesh->GetTextureUVIndex(0, 0, 19), -1);  // no bump UVs

  // Mapped by control point: -1 even where polygon and corner exist.
  mMesh->InitTextureUVIndices(1, 3);
  EXPECT_EQ(mMesh->GetTextureUVCount(), 0);
  EXPECT_EQ(mMesh->GetTextureUVMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  EXPECT_EQ(mMesh->GetTextureUVIndex(0, 1), -1);
  mMesh->InitTextureUVIndices(5, 3);
  EXPECT_EQ(mMesh->GetTextureUVMappingMode(), 0);
  EXPECT_EQ(mMesh->GetLayer(0)->GetUVs(3)->GetMappingMode(), KFbxLayerElement::eALL_SAME);
  mMesh->InitTextureUVIndices(4, 3);
  EXPECT_EQ(mMesh->GetLayer(0)->GetUVs(3)->GetMappingMode(), KFbxLayerElement::eNONE);
  EXPECT_EQ(mMesh->GetLayer(0)->GetUVs(3)->GetReferenceMode(), KFbxLayerElement::eDIRECT);

  // InitTextureUV sizes the channel's UVs; other channels have their own.
  mMesh->InitTextureUV(5, 19);
  EXPECT_EQ(mMesh->GetTextureUVCount(19), 5);
  EXPECT_EQ(mMesh->GetTextureUV(19)[4][0], 0.0);
  EXPECT_EQ(mMesh->GetTextureUVCount(3), 0);
  // Type 5 must not fall back to the diffuse UVs, which would grow from 0 to 2; the layer's lookup
  // by type does read 5 as diffuse.
  mMesh->InitTextureUV(2, 5);  // not a channel
  EXPECT_EQ(mMesh->GetLayer(0)->GetUVs(3)->GetDirectArray().GetCount(), 0);
  KFbxMesh* lBare = KFbxMesh::Create(mManager, "bare");
  lBare->AddTextureUV(KgeVector2(1.0, 1.0));  // no layer: nothing
  EXPECT_EQ(lBare->GetLayerCount(), 0);
}

TEST_F(KFbxMeshTest, UVLayerCountIsTheLargestPerChannel) {
  mMesh->InitTextureUV(4, 3);  // layer 0, diffuse
  for (int i = 0; i < 3; ++i) {
    while (mMesh->GetLayerCount() <= i) mMesh->CreateLayer();
    mMesh->GetLayer(i)->SetUVs(mManager->CreateLayerElementUV(""), 19);
  }
  EXPECT_EQ(mMesh->GetLayerCountOfType(3, true), 1);
  EXPECT_EQ(mMesh->GetLayerCountOfType(19, true), 3);
  // Diffuse UVs are in one layer and bump UVs in three. The answer is the larger, 3, and not the
  // sum, 4.
  EXPECT_EQ(mMesh->GetUVLayerCount(), 3);
}

TEST_F(KFbxMeshTest, VertexNormals) {
  mMesh->InitControlPoints(4);
  KgeTVector* lPoints = mMesh->GetControlPoints();
  lPoints[0] = KgeTVector(0.0, 0.0, 0.0, 1.0);
  lPoints[1] = KgeTVector(1.0, 0.0, 0.0, 1.0);
  lPoints[2] = KgeTVector(0.0, 1.0, 0.0, 1.0);
  lPoints[3] = KgeTVector(5.0, 5.0, 5.0, 1.0);  // used by no polygon
  // The corner order sets the direction: the edges along x and then y have the cross product (0,
  // 0, 1).
  AddPolygon({0, 1, 2});
  EXPECT_EQ(mMesh->GetNormalsMappingMode(), 1);

  mMesh->ComputeVertexNormals(false);
  EXPECT_EQ(mMesh->GetNormalsMappingMode(), 1);
  KFbxLayerElementNormal* lElement = mMesh->GetLayer(0)->GetNormals();
  ASSERT_NE(lElement, nullptr);
  EXPECT_EQ(lElement->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eDIRECT);
  ASSERT_EQ(lElement->GetDirectArray().GetCount(), 4);
  const KgeTVector* lNormals = mMesh->GetNormals();
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(lNormals[i][0], 0.0) << i;
    EXPECT_DOUBLE_EQ(lNormals[i][1], 0.0) << i;
    EXPECT_DOUBLE_EQ(lNormals[i][2], 1.0) << i;
    EXPECT_DOUBLE_EQ(lNormals[i][3], 1.0) << i;
  }
  // No polygon adds to this point, so its sum has zero length. The result must stay zero and not
  // come from a division by zero; the fourth component is 1 as for the others.
  EXPECT_EQ(lNormals[3][0], 0.0);
  EXPECT_EQ(lNormals[3][2], 0.0);
  EXPECT_EQ(lNormals[3][3], 1.0);

  mMesh->ComputeVertexNormals(true);
  // The pointer is fetched again, since computing the normals may have replaced the array behind
  // the old one. With true the direction is reversed.
  lNormals = mMesh->GetNormals();
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(lNormals[i][2], -1.0) << i;

  // A second triangle sharing an edge averages before normalising.
  KFbxMesh* lFolded = KFbxMesh::Create(mManager, "folded");
  lFolded->InitControlPoints(4);
  lFolded->GetControlPoints()[0] = KgeTVector(0.0, 0.0, 0.0, 1.0);
  lFolded->GetControlPoints()[1] = KgeTVector(1.0, 0.0, 0.0, 1.0);
  lFolded->GetControlPoints()[2] = KgeTVector(0.0, 1.0, 0.0, 1.0);
  lFolded->GetControlPoints()[3] = KgeTVector(0.0, 0.0, 1.0, 1.0);
  lFolded->BeginPolygon();
  for (int lCorner : {0, 1, 2}) lFolded->AddPolygon(lCorner);
  lFolded->BeginPolygon();
  // This triangle has the normal (0, 1, 0), the first (0, 0, 1). Points 0 and 1 lie on both: the
  // sum (0, 1, 1) has length sqrt(2), giving 0.7071 for y and z. Point 2 lies only on the first
  // and keeps z = 1.
  for (int lCorner : {0, 3, 1}) lFolded->AddPolygon(lCorner);
  lFolded->ComputeVertexNormals();
  const double lHalf = 1.0 / std::sqrt(2.0);
  EXPECT_NEAR(lFolded->GetNormals()[0][1], lHalf, 1e-12);
  EXPECT_NEAR(lFolded->GetNormals()[0][2], lHalf, 1e-12);
  EXPECT_NEAR(lFolded->GetNormals()[2][2], 1.0, 1e-12);

  // Corners naming missing control points are passed over.
  KFbxMesh* lBroken = KFbxMesh::Create(mManager, "broken");
  lBroken->InitControlPoints(3);
  lBroken->GetControlPoints()[1] = KgeTVector(1.0, 0.0, 0.0, 1.0);
  lBroken->GetControlPoints()[2] = KgeTVector(0.0, 1.0, 0.0, 1.0);
  lBroken->BeginPolygon();
  // Only points 0 to 2 exist. The corners 17 and -4 must neither be read as points nor stretch the
  // normals array beyond three.
  for (int lCorner : {0, 1, 2, 17, -4}) lBroken->AddPolygon(lCorner);
  lBroken->ComputeVertexNormals();
  ASSERT_NE(lBroken->GetNormals(), nullptr);
  EXPECT_EQ(lBroken->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 3);
  EXPECT_NEAR(lBroken->GetNormals()[1][2], 1.0, 1e-12);
}

TEST_F(KFbxMeshTest, CopyAndCloneCarryPolygonsEdgesAndGrid) {
  mMesh->InitControlPoints(3);
  mMesh->InitMaterialIndices(3);
  AddPolygon({0, 1, 2}, 1);
  AddPolygon({2, 1}, 0);
  mMesh->SetEdgeCount(2);
  mMesh->SetEdgeValue(1, 4);
  // The counts and steps all differ, and of each U and V pair of flags only one is set, so a
  // swapped or forgotten field shows.
  KFbxMeshGridInfo lGrid;
  lGrid.mUCount = 4;
  lGrid.mVCount = 3;
  lGrid.mUExtendedCount = 6;
  lGrid.mVExtendedCount = 5;
  lGrid.mUStep = 2;
  lGrid.mVStep = 8;
  lGrid.mUClosed = true;
  lGrid.mVTopCap = true;
  mMesh->SetGridInfo(lGrid);

  KFbxMesh* lCopy = KFbxMesh::Create(mManager, "copy");
  AddPolygon({0});  // on mMesh: make the source differ from its clone below
  lCopy->Copy(*mMesh);
  EXPECT_EQ(lCopy->GetPolygonCount(), 3);
  // Three, two and one corner: the polygon added just before the copy is included.
  EXPECT_EQ(lCopy->GetPolygonVertexCount(), 6);
  EXPECT_EQ(lCopy->GetPolygonVertex(1, 0), 2);
  EXPECT_EQ(lCopy->GetEdgeValue(1), 4);
  EXPECT_EQ(lCopy->GetControlPointsCount(), 3);
  ASSERT_NE(lCopy->GetMaterialIndices(), nullptr);
  EXPECT_NE(lCopy->GetMaterialIndices(), mMesh->GetMaterialIndices());
  EXPECT_EQ(lCopy->GetMaterialIndices()->GetAt(0), 1);
  const KFbxMeshGridInfo& lCopied = lCopy->GetGridInfo();
  EXPECT_EQ(lCopied.mUCount, 4);
  EXPECT_EQ(lCopied.mVCount, 3);
  EXPECT_EQ(lCopied.mUExtendedCount, 6);
  EXPECT_EQ(lCopied.mVExtendedCount, 5);
  EXPECT_EQ(lCopied.mUStep, 2);
  EXPECT_EQ(lCopied.mVStep, 8);
  EXPECT_TRUE(lCopied.mUClosed);
  EXPECT_FALSE(lCopied.mVClosed);
  EXPECT_FALSE(lCopied.mUTopCap);
  EXPECT_TRUE(lCopied.mVTopCap);

  KFbxMesh* lClone = static_cast<KFbxMesh*>(mMesh->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "mesh");
  EXPECT_EQ(lClone->GetPolygonCount(), 3);
  EXPECT_EQ(lClone->GetGridInfo().mVStep, 8);

  // Building on the copy leaves the source alone.
  lCopy->BeginPolygon(2);
  lCopy->AddPolygon(1);
  EXPECT_EQ(mMesh->GetPolygonCount(), 3);
  EXPECT_EQ(mMesh->GetMaterialIndices()->GetCount(), 3);

  // Reset empties the same object in place, its control points and layers as well as its polygons
  // and edges.
  mMesh->Reset();
  EXPECT_EQ(mMesh->GetPolygonCount(), 0);
  EXPECT_EQ(mMesh->GetEdgeCount(), 0);
  EXPECT_EQ(mMesh->GetControlPointsCount(), 0);
  EXPECT_EQ(mMesh->GetLayerCount(), 0);
}

}  // namespace
