// A mesh built by hand under a scene's root node, read back through the calls
// the demo's model loader makes, in its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/mesh/kfbxmesh.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

using namespace zevude_2006_11_1;

namespace {

// Builds a square of two triangles in a scene and checks that the mesh, its layer, materials and
// textures read back as they were put in. SetUp assembles the scene and leaves its root in mRoot.
// The test starts from that root, picks out the mesh child by its attribute type, gathers the
// layer's elements and finally joins positions, UVs and normals per polygon vertex. Many of the
// expected values repeat what SetUp writes, so the two have to change together.
class MeshReadBackTest : public test::GeometryManagerTest {
 protected:
  // A scene whose root has a child carrying a plain attribute, then a child with a
  // two-triangle mesh: four corners of a unit square, UVs per polygon
  // vertex, a Lambert and a Phong material, a diffuse and a bump texture,
  // normals by control point.
  void SetUp() override {
    test::GeometryManagerTest::SetUp();
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_NE(lScene, nullptr);
    mRoot = lScene->GetRootNode();
    ASSERT_NE(mRoot, nullptr);
    // This child comes first and is no mesh, so the reading loop has to step over it by attribute
    // type.
    KFbxNode* lOther = KFbxNode::Create(mManager, "marker");
    lOther->SetNodeAttribute(KFbxNodeAttribute::Create(mManager, "plain"));
    mRoot->AddChild(lOther);
    KFbxNode* lBuilding = KFbxNode::Create(mManager, "building");
    mRoot->AddChild(lBuilding);

    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "building mesh");
    lMesh->InitControlPoints(4);
    const double kCorners[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
    for (int i = 0; i < 4; ++i) {
      lMesh->GetControlPoints()[i] = KgeTVector(kCorners[i][0], kCorners[i][1], 0.0, 1.0);
    }
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX, 3);
    // UVs go in with the same order and coordinates as the control points. That is why AddPolygon
    // below can pass one number as both point and UV index, and why the test can compare a UV with
    // the x and y of its point.
    for (int i = 0; i < 4; ++i) lMesh->AddTextureUV(KgeVector2(kCorners[i][0], kCorners[i][1]));
    const int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& lTriangle : kTriangles) {
      lMesh->BeginPolygon(-1, -1, -1, false);
      for (int lCorner : lTriangle) lMesh->AddPolygon(lCorner, lCorner);
    }
    // The normals come from the polygons, so this follows the last of them. Both triangles run
    // counter-clockwise in the z = 0 plane, which makes the normal +Z at each corner.
    lMesh->ComputeVertexNormals();

    KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "plaster");
    lLambert->GetDiffuseColor().Set(fbxDouble3(0.5, 0.4, 0.3));
    KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "glass");
    lPhong->GetShininessExponent().Set(40.0);
    // The order matters: the Lambert becomes entry 0 and the Phong entry 1 of the layer's material
    // array.
    lMesh->AddMaterial(lLambert);
    lMesh->AddMaterial(lPhong);
    KFbxTexture* lDiffuse = KFbxTexture::Create(mManager, "facade");
    lDiffuse->SetRelativeFileName("facade.png");
    lDiffuse->SetDefaultS(4.0, 2.0);
    KFbxTexture* lBump = KFbxTexture::Create(mManager, "facade bump");
    lBump->SetRelativeFileName("facade_bump.png");
    // 3 and 19 are the channel numbers the test later passes to GetTextures; the UVs were also set
    // up for channel 3.
    lMesh->AddTexture(lDiffuse, 0, 3);
    lMesh->AddTexture(lBump, 0, 19);
    lBuilding->SetNodeAttribute(lMesh);
  }

  KFbxNode* mRoot = nullptr;
};

TEST_F(MeshReadBackTest, AsTheModelLoaderReadsIt) {
  ASSERT_EQ(mRoot->GetChildCount(), 2);
  std::vector<std::string> lMeshes;
  for (int lChild = 0; lChild < mRoot->GetChildCount(); ++lChild) {
    KFbxNode* lNode = static_cast<KFbxNode*>(mRoot->GetSrcNode(lChild));
    ASSERT_NE(lNode, nullptr);
    KFbxNodeAttribute* lAttribute = lNode->GetNodeAttribute();
    // The attribute type is checked before GetMesh is called; the plain attribute fails the check
    // and its node is skipped.
    if (!lAttribute || lAttribute->GetAttributeType() != 4) continue;
    KFbxMesh* lMesh = lNode->GetMesh();
    ASSERT_EQ(lMesh, lAttribute);
    lMeshes.push_back(lMesh->GetName());

    // Per layer: materials, textures 3 and 19, normals.
    ASSERT_EQ(lMesh->GetLayerCount(), 1);
    KFbxTexture* lDiffuse = nullptr;
    KFbxTexture* lBump = nullptr;
    const KgeTVector* lNormals = nullptr;
    bool lByControlPoint = false;
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer, nullptr);
    KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    EXPECT_NE(lMaterials->GetReferenceMode(), KFbxLayerElement::eINDEX);
    ASSERT_EQ(lMaterials->GetDirectArray().GetCount(), 2);
    KFbxSurfaceMaterial* lFirst = lMaterials->GetDirectArray().GetAt(0);
    KFbxSurfaceMaterial* lSecond = lMaterials->GetDirectArray().GetAt(1);
    const KFbxClassId lLambertClass = GetFbxBuiltInClassId(eFbxClassSurfaceLambert);
    const KFbxClassId lPhongClass = GetFbxBuiltInClassId(eFbxClassSurfacePhong);
    ASSERT_TRUE(lFirst->Is(lLambertClass));
    ASSERT_FALSE(lFirst->Is(lPhongClass));  // the loader tests for Phong first
    EXPECT_EQ(static_cast<KFbxSurfaceLambert*>(lFirst)->GetDiffuseColor().Get(),
              fbxDouble3(0.5, 0.4, 0.3));
    // SetUp leaves the transparency factor alone, so this is the default; the same goes for the
    // Phong's specular and ambient colours further down.
    EXPECT_EQ(static_cast<KFbxSurfaceLambert*>(lFirst)->GetTransparencyFactor().Get(), 0.0);
    ASSERT_TRUE(lSecond->Is(lPhongClass));
    EXPECT_TRUE(lSecond->Is(lLambertClass));  // a Phong material is a Lambert one
    KFbxSurfacePhong* lPhong = static_cast<KFbxSurfacePhong*>(lSecond);
    EXPECT_EQ(lPhong->GetShininessExponent().Get(), 40.0);
    EXPECT_EQ(lPhong->GetSpecularColor().Get(), fbxDouble3(0.2, 0.2, 0.2));
    EXPECT_EQ(lPhong->GetAmbientColor().Get(), fbxDouble3(0.2, 0.2, 0.2));
    EXPECT_EQ(lPhong->GetShadingModel().Get(), KString("Phong"));

    if (KFbxLayerElementTexture* lTextures = lLayer->GetTextures(3)) {
      const int lCount = lTextures->GetDirectArray().GetCount();
      // The last texture of a channel wins, and an empty array leaves the pointer null for the
      // check at the end.
      if (lCount > 0) lDiffuse = lTextures->GetDirectArray().GetAt(lCount - 1);
    }
    if (KFbxLayerElementTexture* lTextures = lLayer->GetTextures(19)) {
      const int lCount = lTextures->GetDirectArray().GetCount();
      if (lCount > 0) lBump = lTextures->GetDirectArray().GetAt(lCount - 1);
    }
    if (KFbxLayerElementNormal* lElement = lLayer->GetNormals()) {
      lNormals = lMesh->GetNormals();
      // The raw value 1 is the by-control-point mapping; the loop below indexes lNormals by point,
      // which is right because this holds.
      lByControlPoint = lElement->GetMappingMode() == 1;
    }

    // The mesh figures.
    const int lPolygonVertexCount = lMesh->GetPolygonVertexCount();
    const int lControlPointCount = lMesh->GetControlPointsCount();
    const int lUVCount = lMesh->GetTextureUVCount(3);
    const int* lPolygonVertices = lMesh->GetPolygonVertices();
    const KgeTVector* lPoints = lMesh->GetControlPoints();
    const KgeVector2* lUVs = lMesh->GetTextureUV(3);
    EXPECT_EQ(lMesh->GetPolygonCount(), 2);
    EXPECT_EQ(lPolygonVertexCount, 6);
    EXPECT_EQ(lControlPointCount, 4);
    EXPECT_EQ(lUVCount, 4);
    EXPECT_EQ(lMesh->GetUVLayerCount(), 1);
    ASSERT_NE(lPolygonVertices, nullptr);
    ASSERT_NE(lPoints, nullptr);
    ASSERT_NE(lUVs, nullptr);

    // Per polygon vertex: position, UV through its index, normal of its
    // control point.
    const int kExpectedCorners[] = {0, 1, 2, 0, 2, 3};
    // One UV index per polygon vertex, stored at 3 * p + c: corner 2 of polygon 1 lands at 5, the
    // place of the same vertex in GetPolygonVertices. This works while each polygon is a triangle.
    std::vector<int> lUVIndices(static_cast<size_t>(lPolygonVertexCount));
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
      for (int c = 0; c < 3; ++c) lUVIndices[3 * p + c] = lMesh->GetTextureUVIndex(p, c, 3);
    }
    ASSERT_TRUE(lByControlPoint);
    ASSERT_NE(lNormals, nullptr);
    for (int k = 0; k < lPolygonVertexCount; ++k) {
      const int lCorner = lPolygonVertices[k];
      EXPECT_EQ(lCorner, kExpectedCorners[k]);
      EXPECT_EQ(lUVIndices[k], kExpectedCorners[k]);
      EXPECT_EQ(lUVs[lUVIndices[k]][0], lPoints[lCorner][0]);
      EXPECT_EQ(lUVs[lUVIndices[k]][1], lPoints[lCorner][1]);
      EXPECT_DOUBLE_EQ(lNormals[lCorner][2], 1.0);
    }

    // Textures: relative names and the diffuse scaling.
    ASSERT_NE(lDiffuse, nullptr);
    ASSERT_NE(lBump, nullptr);
    EXPECT_STREQ(lDiffuse->GetRelativeFileName(), "facade.png");
    EXPECT_STREQ(lBump->GetRelativeFileName(), "facade_bump.png");
    EXPECT_EQ(static_cast<float>(lDiffuse->GetDefaultSU()), 4.0f);
    EXPECT_EQ(static_cast<float>(lDiffuse->GetDefaultSV()), 2.0f);
  }
  // One name in the list shows that the mesh child was read and the plain one skipped; an empty
  // list would mean that the checks in the loop had not run.
  EXPECT_EQ(lMeshes, std::vector<std::string>{"building mesh"});
}

}  // namespace
