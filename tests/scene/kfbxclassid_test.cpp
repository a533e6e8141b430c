// The everyday class-id idiom of scene code: counting and finding a node's
// sources of one class with that class's own ClassId.
#include <gtest/gtest.h>

#include <initializer_list>

#include "managertest.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

using namespace zevude_2006_11_1;

namespace {

class ClassIdIdiom : public test::SceneManagerTest {
 protected:
  // A new node with pSources connected to it in order.
  KFbxNode* NodeWith(std::initializer_list<KFbxObject*> pSources) {
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    EXPECT_NE(lNode, nullptr);
    for (KFbxObject* lSource : pSources) {
      EXPECT_NE(lSource, nullptr);
      EXPECT_TRUE(lNode && lSource && lNode->ConnectSrcObject(lSource));
    }
    return lNode;
  }
};

TEST_F(ClassIdIdiom, CountsOneTextureAmongAMaterialAndATexture) {
  KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "material");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "texture");
  KFbxNode* lNode = NodeWith({lMaterial, lTexture});
  ASSERT_FALSE(HasFailure());

  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxTexture::ClassId), 1);
  EXPECT_EQ(lNode->GetSrcObject(KFbxTexture::ClassId, 0), lTexture);
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId), 1);
  EXPECT_EQ(lNode->GetSrcObject(KFbxSurfaceMaterial::ClassId, 0), lMaterial);
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxSurfacePhong::ClassId), 1);
  // A Phong material is a Lambert one (its C++ base), and nothing here is a
  // video.
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxSurfaceLambert::ClassId), 1);
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxVideo::ClassId), 0);
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxObject::ClassId), 2);

  // The class tests name the class itself, not an ancestor.
  EXPECT_TRUE(lTexture->Is(KFbxTexture::ClassId));
  EXPECT_FALSE(lMaterial->Is(KFbxTexture::ClassId));
  EXPECT_FALSE(lTexture->Is(KFbxSurfaceMaterial::ClassId));
  EXPECT_TRUE(lNode->GetClassId() == KFbxNode::ClassId);
  EXPECT_FALSE(KFbxNode::ClassId == KFbxObject::ClassId);
}

TEST_F(ClassIdIdiom, AttributesOfOneKindAmongOthers) {
  KFbxLight* lLight = KFbxLight::Create(mManager, "light");
  KFbxNode* lNode = NodeWith({KFbxCamera::Create(mManager, "camera"), lLight});
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxNodeAttribute::ClassId), 2);
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxCamera::ClassId), 1);
  EXPECT_EQ(lNode->GetSrcObject(KFbxLight::ClassId, 0), lLight);
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxNode::ClassId), 0);
}

}  // namespace
