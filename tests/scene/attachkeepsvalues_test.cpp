// A light's or camera's values set before it is attached to its node are
// kept by the attach, whatever the order of the calls: through the node, in
// every take, and in the files written from the scene.
#include <cstdio>
#include <string>

#include "attributetesthelpers.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

class AttachKeepsValuesTest : public AttributeTest {
 protected:
  // A lamp (intensity 80, colour (1, 0.9, 0.8)) and a camera (field of view
  // 30) on nodes of a new scene, their values set before the attach when
  // pSetFirst, after it otherwise.
  KFbxScene* BuildScene(bool pSetFirst) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxNode* lLampNode = NodeWithTwoTakes("lamp");
    KFbxNode* lCameraNode = NodeWithTwoTakes("eye");
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "eye");
    auto lSet = [&] {
      lLight->SetDefaultIntensity(80.0);
      lLight->SetDefaultColor(KgeTVector(1.0, 0.9, 0.8, 1.0));
      lCamera->SetDefaultFieldOfView(30.0);
    };
    if (pSetFirst) lSet();
    lLampNode->SetNodeAttribute(lLight);
    lCameraNode->SetNodeAttribute(lCamera);
    if (!pSetFirst) lSet();
    lScene->GetRootNode()->AddChild(lLampNode);
    lScene->GetRootNode()->AddChild(lCameraNode);
    return lScene;
  }

  // The values of pScene's lamp and camera as the nodes show them.
  static void ExpectValues(KFbxScene& pScene, bool pTakes) {
    KFbxNode* lLampNode = pScene.GetRootNode()->FindChild("lamp", true);
    KFbxNode* lCameraNode = pScene.GetRootNode()->FindChild("eye", true);
    ASSERT_NE(lLampNode, nullptr);
    ASSERT_NE(lCameraNode, nullptr);
    KFbxLight* lLight = lLampNode->GetLight();
    KFbxCamera* lCamera = lCameraNode->GetCamera();
    ASSERT_NE(lLight, nullptr);
    ASSERT_NE(lCamera, nullptr);
    EXPECT_NEAR(lLight->GetDefaultIntensity(), 80.0, 1e-4);
    EXPECT_NEAR(lLight->FindProperty("Intensity").GetDouble(), 80.0, 1e-4);
    KgeTVector lColor;
    lLight->GetDefaultColor(lColor);
    EXPECT_NEAR(lColor.x, 1.0, 1e-6);
    EXPECT_NEAR(lColor.y, 0.9, 1e-6);
    EXPECT_NEAR(lColor.z, 0.8, 1e-6);
    EXPECT_NEAR(lCamera->GetDefaultFieldOfView(), 30.0, 1e-4);
    EXPECT_NEAR(lCamera->FindProperty("FieldOfView").GetDouble(), 30.0, 1e-4);
    if (!pTakes) return;
    // Every take of the nodes starts from them.
    for (int lTake = 0; lTake < lLampNode->GetTakeNodeCount(); ++lTake) {
      SCOPED_TRACE(lLampNode->GetTakeNode(lTake)->GetName());
      ASSERT_NE(Curve(lLampNode, lTake, "Intensity"), nullptr);
      EXPECT_EQ(Curve(lLampNode, lTake, "Intensity")->GetValue(), 80.0f);
      EXPECT_EQ(Curve(lLampNode, lTake, "Color", "Y")->GetValue(), 0.9f);
      EXPECT_EQ(Curve(lCameraNode, lTake, "FieldOfView")->GetValue(), 30.0f);
    }
  }
};

TEST_F(AttachKeepsValuesTest, ValuesSetBeforeOrAfterAttachingAreKept) {
  for (bool lSetFirst : {true, false}) {
    SCOPED_TRACE(lSetFirst ? "set, then attached" : "attached, then set");
    KFbxScene* lScene = BuildScene(lSetFirst);
    // Set after the attach, the values reach the default take only; set
    // before, every take starts from them.
    ExpectValues(*lScene, lSetFirst);
  }
}

// Written to each FBX form and read back, the scene shows the values set
// before the attach.
TEST_F(AttachKeepsValuesTest, ValuesSetBeforeAttachingReachTheFiles) {
  struct Format {
    const char* mName;
    int mOffset;  // added to the registry's first FBX writer
  };
  const Format kFormats[] = {{"FBX 6 ASCII", 1}, {"FBX 6 binary", 0}, {"FBX 5 ASCII", 4}};
  const std::string lFolder = ::testing::TempDir();
  for (bool lSetFirst : {true, false}) {
    for (const Format& lFormat : kFormats) {
      SCOPED_TRACE(std::string(lFormat.mName) + (lSetFirst ? ", set first" : ", attached first"));
      KFbxScene* lScene = BuildScene(lSetFirst);
      const std::string lPath = lFolder + "attach_keeps_values_" + std::to_string(lFormat.mOffset) +
                                (lSetFirst ? "a" : "b") + ".fbx";
      KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
      lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension("fbx") +
                               lFormat.mOffset);
      ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
      ASSERT_TRUE(lExporter->Export(*lScene)) << lExporter->GetLastErrorString();
      lExporter->Destroy();
      KFbxScene* lBack = KFbxScene::Create(mManager, "");
      KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
      ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
      ASSERT_TRUE(lImporter->Import(*lBack)) << lImporter->GetLastErrorString();
      lImporter->Destroy();
      std::remove(lPath.c_str());
      ExpectValues(*lBack, false);
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
