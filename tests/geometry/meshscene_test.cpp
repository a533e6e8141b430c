// Meshes in a scene: the materials and textures they take join the scene.
#include <gtest/gtest.h>

#include "geometry/mesh/kfbxmesh.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

using namespace zevude_2006_11_1;

namespace {

class MeshSceneTest : public test::GeometryManagerTest {
 protected:
  void SetUp() override {
    test::GeometryManagerTest::SetUp();
    mScene = KFbxScene::Create(mManager, "scene");
    ASSERT_NE(mScene, nullptr);
  }
  // A node under the scene's root carrying pMesh.
  KFbxNode* Place(KFbxMesh* pMesh) {
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    lNode->SetNodeAttribute(pMesh);
    mScene->GetRootNode()->AddChild(lNode);
    return lNode;
  }

  KFbxScene* mScene = nullptr;
};

TEST_F(MeshSceneTest, AddedMaterialsAndTexturesJoinTheScene) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  Place(lMesh);
  ASSERT_EQ(lMesh->GetScene(), mScene);
  KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "metal");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "rust");
  EXPECT_EQ(mScene->GetMaterialCount(), 0);
  EXPECT_EQ(lMesh->AddMaterial(lMaterial), 0);
  EXPECT_EQ(lMesh->AddTexture(lTexture, 0, 15), 0);
  EXPECT_EQ(mScene->GetMaterialCount(), 1);
  EXPECT_EQ(mScene->GetMaterial(0), lMaterial);
  EXPECT_EQ(mScene->GetTextureCount(), 1);
  EXPECT_EQ(lMaterial->GetScene(), mScene);
  EXPECT_EQ(lTexture->GetScene(), mScene);
  // A repeat changes nothing in the scene.
  EXPECT_EQ(lMesh->AddMaterial(lMaterial), -1);
  EXPECT_EQ(lMesh->AddTexture(lTexture, 0, 15), 0);
  EXPECT_EQ(mScene->GetMaterialCount(), 1);
  EXPECT_EQ(mScene->GetTextureCount(), 1);
}

TEST_F(MeshSceneTest, AMeshJoiningTheSceneBringsItsLayerObjects) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxSurfaceLambert* lFirst = KFbxSurfaceLambert::Create(mManager, "first");
  KFbxSurfaceLambert* lSecond = KFbxSurfaceLambert::Create(mManager, "second");
  KFbxTexture* lDiffuse = KFbxTexture::Create(mManager, "diffuse");
  KFbxTexture* lNormalMap = KFbxTexture::Create(mManager, "normal map");
  KFbxTexture* lIndexed = KFbxTexture::Create(mManager, "indexed");
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
  lDiffuse->ConnectSrcObject(lVideo);
  lMesh->AddMaterial(lFirst);
  lMesh->AddMaterial(lSecond, 1);
  lMesh->AddTexture(lDiffuse, 0, 3);
  lMesh->AddTexture(lNormalMap, 1, 16);
  lMesh->AddTexture(lIndexed, 0, 22);
  lMesh->GetLayer(0)->GetReflectionTextures()->SetReferenceMode(KFbxLayerElement::eINDEX);
  EXPECT_EQ(lMesh->GetScene(), nullptr);
  EXPECT_EQ(mScene->GetMaterialCount(), 0);

  Place(lMesh);
  EXPECT_EQ(lMesh->GetScene(), mScene);
  EXPECT_EQ(mScene->GetMaterialCount(), 2);
  EXPECT_EQ(lFirst->GetScene(), mScene);
  EXPECT_EQ(lSecond->GetScene(), mScene);
  EXPECT_EQ(lDiffuse->GetScene(), mScene);
  EXPECT_EQ(lNormalMap->GetScene(), mScene);  // every channel, the normal map too
  EXPECT_EQ(lVideo->GetScene(), mScene);      // the texture brings its video
  // A texture element read by index does not hand its entries over.
  EXPECT_EQ(lIndexed->GetScene(), nullptr);
  EXPECT_EQ(mScene->GetTextureCount(), 2);

  // Already in the scene: joining again changes nothing.
  lMesh->ConnectToScene(mScene);
  EXPECT_EQ(mScene->GetMaterialCount(), 2);
  // In another scene: a second scene does not take it.
  KFbxScene* lOther = KFbxScene::Create(mManager, "other");
  lMesh->ConnectToScene(lOther);
  EXPECT_EQ(lMesh->GetScene(), mScene);
  EXPECT_EQ(lOther->GetMaterialCount(), 0);
  // Null leaves the scene; the materials stay where they are.
  lMesh->ConnectToScene(nullptr);
  EXPECT_EQ(lMesh->GetScene(), nullptr);
  EXPECT_EQ(lFirst->GetScene(), mScene);
}

}  // namespace
