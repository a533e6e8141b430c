// Scenes written by the FBX 6 writer and read back by the FBX 6 reader:
// binary, ASCII and enciphered files, with and without password.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx6writertesthelpers.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/kfbximporter.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class WriterFbx6RoundTripTest : public WriterFbx6Test {
 protected:
  void SetUp() override {
    WriterFbx6Test::SetUp();
    mRead = KFbxScene::Create(mManager, "read");
    ASSERT_NE(mRead, nullptr);
    BuildScene();
  }
  void TearDown() override {
    if (mRead) mRead->Destroy();
    mRead = nullptr;
    WriterFbx6Test::TearDown();
  }

  // A node tree with a camera, a light, a limb and a textured mesh with
  // normals, UVs and a material; a user property with limits.
  void BuildScene() {
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lGroup = KFbxNode::Create(mManager, "group");
    lGroup->SetLclTranslation(KgeTVector(1.0, 2.0, 3.0, 0.0));
    lRoot->AddChild(lGroup);
    KFbxNode* lCamera = KFbxNode::Create(mManager, "eye");
    lCamera->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
    lGroup->AddChild(lCamera);
    KFbxNode* lLight = KFbxNode::Create(mManager, "lamp");
    lLight->SetNodeAttribute(KFbxLight::Create(mManager, ""));
    lRoot->AddChild(lLight);
    KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "");
    lLimb->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
    KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
    lBone->SetNodeAttribute(lLimb);
    lRoot->AddChild(lBone);

    KFbxNode* lBox = KFbxNode::Create(mManager, "box");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(4);
    const KgeTVector lNormal(0, 0, 1, 0);
    for (int i = 0; i < 4; ++i)
      lMesh->SetControlPointAt(KgeTVector(i, i * 0.5, -i, 1.0), lNormal, i);
    lMesh->BeginPolygon();
    for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
    lMesh->BeginPolygon();
    for (int i : {0, 2, 3}) lMesh->AddPolygon(i);
    lBox->SetNodeAttribute(lMesh);
    lRoot->AddChild(lBox);
    KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(mManager, "matte");
    lMatte->GetDiffuseColor().Set(fbxDouble3(0.25, 0.5, 0.75));
    lBox->ConnectSrcObject(lMatte);
    mScene->ConnectSrcObject(lMatte);

    KFbxProperty lRange = KFbxProperty::CreateOrReuse(lBox, "Range", DTNumber, "", true);
    lRange.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
    const double lValue = 1.5;
    lRange.Set(&lValue, eFbxDouble);
    lRange.SetMinLimit(-1.0);
    lRange.SetMaxLimit(4.0);
  }

  bool ExportWith(const std::string& pName, int pFormat, const char* pPassword) {
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    if (pPassword) {
      lOptions->SetBoolOption("PASSWORD ENABLE", true);
      const KString lPassword(pPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    const bool lResult = Export(pName, pFormat, lOptions);
    lOptions->Destroy();
    return lResult;
  }

  bool Import(const std::string& pName, const char* pPassword) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    bool lOk = lImporter->Initialize(PathOf(pName).c_str());
    if (lOk) {
      KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
      if (pPassword) {
        const KString lPassword(pPassword);
        lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
      }
      lOk = lImporter->Import(*mRead, lOptions);
      lOptions->Destroy();
    }
    mImportError = lImporter->GetLastErrorString();
    lImporter->Destroy();
    return lOk;
  }

  KFbxNode* Find(KFbxNode* pNode, const char* pName) {
    if (!pNode) return nullptr;
    if (KString(pNode->GetName()) == KString(pName)) return pNode;
    for (int i = 0; i < pNode->GetChildCount(); ++i) {
      if (KFbxNode* lFound = Find(pNode->GetChild(i), pName)) return lFound;
    }
    return nullptr;
  }

  // The read scene matches the one written.
  void Compare() {
    KFbxNode* lRoot = mRead->GetRootNode();
    ASSERT_NE(lRoot, nullptr);
    KFbxNode* lGroup = Find(lRoot, "group");
    ASSERT_NE(lGroup, nullptr);
    EXPECT_EQ(lGroup->GetParent(), lRoot);
    const fbxDouble3 lTranslation = lGroup->GetLclTranslation();
    EXPECT_DOUBLE_EQ(lTranslation[1], 2.0);
    KFbxNode* lEye = Find(lRoot, "eye");
    ASSERT_NE(lEye, nullptr);
    EXPECT_EQ(lEye->GetParent(), lGroup);
    EXPECT_NE(Find(lRoot, "lamp"), nullptr);
    EXPECT_NE(Find(lRoot, "bone"), nullptr);

    KFbxNode* lBox = Find(lRoot, "box");
    ASSERT_NE(lBox, nullptr);
    KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lBox->GetNodeAttribute());
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetControlPointsCount(), 4);
    EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[3].z, -3.0);
    ASSERT_EQ(lMesh->GetPolygonCount(), 2);
    EXPECT_EQ(lMesh->GetPolygonVertex(1, 2), 3);
    KFbxSurfaceLambert* lMatte = dynamic_cast<KFbxSurfaceLambert*>(
        lBox->GetSrcObject(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial), 0));
    ASSERT_NE(lMatte, nullptr);
    EXPECT_STREQ(lMatte->GetName(), "matte");
    EXPECT_DOUBLE_EQ(lMatte->GetDiffuseColor().Get()[2], 0.75);

    const KFbxProperty lRange = lBox->FindProperty("Range", true);
    ASSERT_TRUE(lRange.IsValid());
    double lValue = 0.0;
    lRange.Get(&lValue, eFbxDouble);
    EXPECT_DOUBLE_EQ(lValue, 1.5);
    EXPECT_DOUBLE_EQ(lRange.GetMinLimit(), -1.0);
    EXPECT_DOUBLE_EQ(lRange.GetMaxLimit(), 4.0);
  }

  KFbxScene* mRead = nullptr;
  std::string mImportError;
};

TEST_F(WriterFbx6RoundTripTest, EveryFileModeReadsBack) {
  const struct {
    int mFormat;
    const char* mPassword;
  } lCases[] = {{kBinary, nullptr}, {kAscii, nullptr}, {kBinary, "secret"}, {kEnciphered, nullptr}, {kEnciphered, "secret"}};
  int lIndex = 0;
  for (const auto& lCase : lCases) {
    SCOPED_TRACE("case " + std::to_string(lIndex));
    const std::string lName = "trip" + std::to_string(lIndex++) + ".fbx";
    ASSERT_TRUE(ExportWith(lName, lCase.mFormat, lCase.mPassword));
    mRead->Clear();
    ASSERT_TRUE(Import(lName, lCase.mPassword)) << mImportError;
    Compare();
    if (lCase.mPassword) {
      mRead->Clear();
      EXPECT_FALSE(Import(lName, "wrong"));
    }
  }
}

TEST_F(WriterFbx6RoundTripTest, TheSceneReadsTheSameAfterTwoWrites) {
  KFbxNode* lBox = Find(mScene->GetRootNode(), "box");
  ASSERT_NE(lBox, nullptr);
  KFbxMesh* lMesh = static_cast<KFbxMesh*>(lBox->GetNodeAttribute());
  const KString lCurrent(mScene->GetCurrentTakeName());
  ASSERT_TRUE(Export("once.fbx", kBinary));
  ASSERT_TRUE(Export("twice.fbx", kBinary));
  EXPECT_STREQ(lMesh->GetName(), "");
  EXPECT_STREQ(mScene->GetRootNode()->GetName(), "RootNode");
  EXPECT_STREQ(mScene->GetCurrentTakeName(), lCurrent.Buffer());
  const KFbxProperty lRange = lBox->FindProperty("Range", true);
  EXPECT_DOUBLE_EQ(lRange.GetMinLimit(), -1.0);
  KFbxObject* lMatte = static_cast<KFbxObject*>(
      lBox->GetSrcObject(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial), 0));
  ASSERT_NE(lMatte, nullptr);
  EXPECT_FALSE(lMatte->FindProperty("Diffuse", true).IsValid());
  // Both files name the mesh alike.
  const std::vector<TField> lOnce = ReadSection("once.fbx");
  const std::vector<TField> lTwice = ReadSection("twice.fbx");
  EXPECT_EQ(Names(One(lOnce, "Objects")->mBlock), Names(One(lTwice, "Objects")->mBlock));
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
